/*
 * Builds the JSON text of a made-up catalogue by joining strings. json() seeds one Generator and
 * passes it by reference to namedList() and station(), so each draw moves the shared state on, and
 * adding or removing a draw changes what follows it. Stations draw their country, genre and
 * sub-genre ids from the same counts that number those lists, so the ids exist there. The standard
 * leaves the distribution's algorithm to the library, so a seed repeats its document only with the
 * same standard library.
 */
#include "SyntheticCatalogue.h"

#include <random>
#include <string>
#include <vector>

namespace {

// The words go into JSON strings unescaped, so an entry must not contain a quote, a backslash or a
// control character.
const std::vector<std::string> cyrillicWords = {
    "Радио",      "Европа",     "Максимум", "Ретро", "Шансон",  "Юмор",     "Наше",
    "Детское",    "Эхо",        "Жара",     "Волна", "Новое",   "Дорожное", "Ёлки",
    "Любимое",    "Серебряный", "Дождь",    "Чайка", "Звезда",  "Спорт",    "Классика",
    "Ностальгия", "Шоколад",    "Весна",    "Хит",   "Энергия", "Мир",      "Город"};
const std::vector<std::string> latinWords = {
    "Jazz",    "Rock",    "Lounge", "Chill",  "Dance",   "Deep",   "House",
    "Techno",  "Classic", "Smooth", "Radio",  "FM",      "Europa", "Plus",
    "Hits",    "Gold",    "Nova",   "Metro",  "Blues",   "Soul",   "Indie",
    "Ambient", "Trance",  "Urban",  "Coffee", "Vintage", "Wave",   "Zen"};

class Generator {
public:
    explicit Generator(unsigned seed) : random_(seed) {}

    // Both bounds are included and low must not exceed high, so word() needs a list with at least
    // one entry.
    int number(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    const std::string& word(const std::vector<std::string>& words) {
        return words[static_cast<std::size_t>(number(0, static_cast<int>(words.size()) - 1))];
    }

    // One to three words from a single alphabet. About a quarter of the names end in a frequency
    // from 87.0 to 108.9 and a tenth start with a digit, as in "5 Jazz Nova 101.7".
    std::string stationName() {
        const auto& words = number(0, 1) == 0 ? cyrillicWords : latinWords;
        std::string name = word(words);
        for (int extra = number(0, 2); extra > 0; --extra) {
            name += ' ' + word(words);
        }
        if (number(0, 3) == 0) {
            name += ' ' + std::to_string(number(87, 108)) + '.' + std::to_string(number(0, 9));
        }
        if (number(0, 9) == 0) {
            name = std::to_string(number(1, 9)) + ' ' + name;
        }
        return name;
    }

    std::string description() {
        std::string text;
        for (int words = number(8, 20); words > 0; --words) {
            text += word(number(0, 1) == 0 ? cyrillicWords : latinWords) + ' ';
        }
        return text;
    }

    // Ids are drawn independently from 1 to maximum, so one may appear twice; a count of 0 gives
    // "[]".
    std::string idList(int count, int maximum) {
        std::string list = "[";
        for (int i = 0; i < count; ++i) {
            list += i > 0 ? "," : "";
            list += std::to_string(number(1, maximum));
        }
        return list + "]";
    }

private:
    std::mt19937 random_;
};

// The id at the end keeps the names of a list distinct when a word repeats: id 2 with the prefix
// "sub " may give "Радио sub 2".
std::string namedList(Generator& generator, int count, const char* prefix) {
    std::string list = "[";
    for (int id = 1; id <= count; ++id) {
        const auto& words = id % 2 == 0 ? cyrillicWords : latinWords;
        list += id > 1 ? "," : "";
        list += R"({"id":)" + std::to_string(id) + R"(,"name":")" + generator.word(words) + ' ' +
                prefix + std::to_string(id) + "\"}";
    }
    return list + "]";
}

// For id 7 the uid is the text "100007". The day is drawn from 10 to 28, so it needs no zero
// padding. A station has at least one genre, but its sub-genre list may be empty.
std::string station(Generator& generator, int id) {
    const std::string number = std::to_string(id);
    return R"({"id":)" + number + R"(,"uid":")" + std::to_string(100000 + id) +
           R"(","recomended":)" + (generator.number(0, 20) == 0 ? "1" : "0") + R"(,"name":")" +
           generator.stationName() + R"(","descr":")" + generator.description() +
           R"(","stream":"http://stream.example/station)" + number +
           R"(","logo":"http://logo.example/logos/)" + number + R"(.png","created":"2019-05-)" +
           std::to_string(generator.number(10, 28)) + R"(","country_id":)" +
           std::to_string(generator.number(1, SyntheticCatalogue::countryCount)) +
           R"(,"genres_ids":)" +
           generator.idList(generator.number(1, 3), SyntheticCatalogue::genreCount) +
           R"(,"subgenres_ids":)" +
           generator.idList(generator.number(0, 3), SyntheticCatalogue::subGenreCount) + "}";
}

}  // namespace

QByteArray SyntheticCatalogue::json(int stationCount, unsigned seed) {
    Generator generator(seed);
    std::string text = R"({"genres":)" + namedList(generator, genreCount, "жанр ") +
                       R"(,"subgenres":)" + namedList(generator, subGenreCount, "sub ") +
                       R"(,"countries":)" + namedList(generator, countryCount, "land ") +
                       R"(,"genres_subgenres":{)";
    // JSON member names are strings, so the genre id is quoted here, unlike the numeric ids in the
    // lists.
    for (int genre = 1; genre <= genreCount; ++genre) {
        text += genre > 1 ? ",\"" : "\"";
        text +=
            std::to_string(genre) + "\":" + generator.idList(generator.number(3, 6), subGenreCount);
    }
    text += R"(},"stations":[)";
    for (int id = 1; id <= stationCount; ++id) {
        text += id > 1 ? "," : "";
        text += station(generator, id);
    }
    text += "]}";
    return QByteArray::fromStdString(text);
}
