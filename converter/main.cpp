// mp3towav.exe INPUT OUTPUT: writes a 16-bit PCM WAV copy of an MP3 or WAV recording.
// Exit status 0 when OUTPUT stands whole, 1 when the conversion failed (OUTPUT is then
// as it was before), 2 for a wrong command line.

#include "conversion.h"

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: mp3towav.exe INPUT OUTPUT\n"
                             "Writes a 16-bit PCM WAV copy of an MP3 or WAV recording.\n");
        return 2;
    }
    try {
        vx::converter::convertToWav(argv[1], argv[2]);
    } catch (const vx::converter::ConversionError& error) {
        std::fprintf(stderr, "mp3towav.exe: cannot convert \"%s\" to \"%s\": %s\n", argv[1], argv[2],
                     error.what());
        return 1;
    }
    return 0;
}
