#pragma once

// The numbers the player speaks in: the ids of its status notices (what the main window's
// `MsgInfo` shows) and the error numbers of a failed opening. Every use names them from here.

// Status notices, in the order an opening sends them: opening started, stream created
// ("Подключаемся"), buffering percentages, then the title; a failure ends an opening instead. The
// window itself tells Stopped after the Stop button.
enum PlayerNotice : int {
    TitleNotice = 3,  // the stream's title (may be empty)
    OpeningNotice,    // an opening started
    CreatedNotice,    // the stream was created; buffering follows
    BufferingNotice,  // buffering, with the percentage filled
    FailedNotice,     // the opening failed, with the error number and the reason's notice text
    StoppedNotice     // playback stopped
};

// Error numbers of a failed opening: the sound library's errors by domain (base + its code),
// and the engine's own.
namespace EngineError {
enum : int {
    Timeout = 1,         // the stream did not start within the time-out
    NoAddress = 2,       // an empty address
    Cancelled = 3,       // another request or Stop ended the opening
    RefusedAddress = 3,  // the address is no web stream: the engine does not hand it on
    NotSound = 4,        // the address serves no sound (a playlist, a web page, a text)
    LibraryBase = 100,   // + code: library errors
    ResourceBase = 200,  // + code: resource errors (connection, not found, time-out)
    StreamBase = 300,    // + code: stream errors (format)
};
}  // namespace EngineError
