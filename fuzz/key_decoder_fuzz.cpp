// fuzz/key_decoder_fuzz.cpp — the bytes a terminal sends, turned into PC keys, pastes and mouse
// reports; each input byte comes with the pause before it (from none to more than the Escape
// wait)
#include <cstdlib>

#include "host/terminal/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KeyDecoder decoder;
    int64_t now = 0;
    auto drain = [&] {
        while (decoder.HasKey()) decoder.Take();
        while (decoder.HasMouse()) decoder.TakeMouse();
    };
    for (size_t i = 0; i + 1 < size; i += 2) {
        int64_t pause = data[i + 1] & 0x80 ? (data[i + 1] & 0x7F) * 20000 : data[i + 1] * 100;
        now += pause;
        decoder.Expire(now);
        int64_t deadline = decoder.Deadline();
        if (deadline >= 0 && deadline < now) abort();  // what was due has been finished
        decoder.Feed(data[i], now);
        if (data[i + 1] & 1) drain();
    }
    // A paste waits for its keys to be taken before its gap counts.
    drain();
    decoder.Expire(now + 10 * KeyDecoder::PasteGapMicros);
    drain();
    if (decoder.Deadline() >= 0) abort();  // everything waiting was finished by its time
    return 0;
}
