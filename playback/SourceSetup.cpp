/*
 * Keeps the network settings for streams and writes them to each source element as it is set up.
 * Setters store values under a mutex; configure() copies them and applies them, reached either
 * through playbin's "source-setup" signal or by a direct call, as StreamReceiver makes. A changed
 * user agent, proxy or authority file therefore counts from the next source on, not for one
 * already configured.
 */
#include "playback/SourceSetup.h"

#include <gio/gio.h>

namespace {

// souphttpsrc gives up a silent connection after this many seconds, so a lost server is noticed.
constexpr unsigned kSourceTimeoutS = 5;

// The element class depends on the address, and setting a property a class lacks makes GObject log
// a warning, so each setting is checked first.
bool hasProperty(gpointer object, const char* name) {
    return g_object_class_find_property(G_OBJECT_GET_CLASS(object), name) != nullptr;
}

}  // namespace

void SourceSetup::setProxy(const QByteArray& proxyText) {
    std::lock_guard lock(mutex_);
    proxy_ = proxyText;
}

void SourceSetup::setUserAgent(const QByteArray& agent) {
    std::lock_guard lock(mutex_);
    agent_ = agent;
}

void SourceSetup::setCertificateAuthorities(const QByteArray& caFile) {
    std::lock_guard lock(mutex_);
    caFile_ = caFile;
}

void SourceSetup::setPacing(bool on) {
    pacer_.setActive(on);
}

void SourceSetup::connect(GstElement* playbin) {
    // Passes a bare pointer to this object and keeps no handler id, so nothing here disconnects it
    // again.
    g_signal_connect(playbin, "source-setup", G_CALLBACK(&SourceSetup::onSourceSetup), this);
}

void SourceSetup::onSourceSetup(GstElement*, GstElement* source, gpointer self) {
    // The live buffer's own source is fed from the buffer, not from the network.
    GstElementFactory* factory = gst_element_get_factory(source);
    if (factory == nullptr || !g_str_equal(GST_OBJECT_NAME(factory), "appsrc")) {
        static_cast<SourceSetup*>(self)->configure(source);
    }
}

void SourceSetup::configure(GstElement* source) {
    QByteArray proxyText, userAgent, caFile;
    {
        // The lock covers just the copies, so the GObject calls below do not hold up a setter on
        // another thread.
        std::lock_guard lock(mutex_);
        proxyText = proxy_;
        userAgent = agent_;
        caFile = caFile_;
    }
    if (!caFile.isEmpty()) {
        applyAuthorities(source, caFile);
    }
    if (hasProperty(source, "user-agent")) {
        g_object_set(source, "user-agent", userAgent.constData(), nullptr);
    }
    if (hasProperty(source, "timeout")) {
        g_object_set(source, "timeout", kSourceTimeoutS, nullptr);
    }
    // No retries inside the source: a lost connection shows up as an error at once, and
    // StreamReceiver paces its own new attempts.
    if (hasProperty(source, "retries")) {
        g_object_set(source, "retries", 0, nullptr);
    }
    applyProxy(source, proxyText);
    pacer_.attach(source);
}

// A file that cannot be read leaves the system's authorities in place: nothing is trusted more.
void SourceSetup::applyAuthorities(GstElement* source, const QByteArray& caFile) {
    if (!hasProperty(source, "tls-database")) {
        return;
    }
    GError* error = nullptr;
    GTlsDatabase* database = g_tls_file_database_new(caFile.constData(), &error);
    if (database == nullptr) {
        g_clear_error(&error);
        return;
    }
    g_object_set(source, "tls-database", database, nullptr);
    // The element holds its own reference after g_object_set, so the one from the constructor is
    // dropped here.
    g_object_unref(database);
}

// "[login:password@]host:port": without a host there is no proxy to use.
void SourceSetup::applyProxy(GstElement* source, const QByteArray& proxyText) {
    // Splits at the last '@', so a password may contain one: "user:p@ss@proxy:8080" gives the host
    // "proxy:8080" and the credentials "user:p@ss". Without any '@' the index is -1 and the whole
    // text is the host.
    const int at = proxyText.lastIndexOf('@');
    const QByteArray host = proxyText.mid(at + 1);
    if (host.isEmpty() || !hasProperty(source, "proxy")) {
        return;
    }
    const QByteArray uri = "http://" + host;
    g_object_set(source, "proxy", uri.constData(), nullptr);
    if (at > 0) {
        const QByteArray credentials = proxyText.left(at);
        // The first colon divides, so later colons belong to the password.
        const int colon = credentials.indexOf(':');
        const QByteArray user = credentials.left(colon);
        const QByteArray password = colon < 0 ? QByteArray() : credentials.mid(colon + 1);
        g_object_set(source, "proxy-id", user.constData(), "proxy-pw", password.constData(),
                     nullptr);
    }
}
