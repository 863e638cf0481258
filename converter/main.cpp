// mp3towav.exe INPUT OUTPUT: writes a 16-bit PCM WAV copy of an MP3 or WAV recording.
// Exit status 0 when OUTPUT stands whole, 1 when the conversion failed (OUTPUT is then
// as it was before), 3 when it failed because the output's disk is full (or the quota
// used up), 2 for a wrong command line. A damaged recording is converted as
// far as it decodes; what was skipped, or that it ends early, is said on standard
// error, and it fails only when nothing of it decodes. It ends with its starter
// (endwithstarter.h): a conversion whose starter has gone is for nobody.

#include "conversion.h"
#include "conversionerror.h"
#include "endwithstarter.h"

#include <cstdio>
#include <stdexcept>

int main(int argc, char* argv[])
{
    vx::endWithStarter();
    if (argc != 3) {
        std::fprintf(stderr, "usage: mp3towav.exe INPUT OUTPUT\n"
                             "Writes a 16-bit PCM WAV copy of an MP3 or WAV recording.\n");
        return 2;
    }
    try {
        const vx::converter::Conversion done = vx::converter::convertToWav(argv[1], argv[2]);
        for (const std::string& sentence : done.damage.sentences(done.format.sampleRate))
            std::fprintf(stderr, "mp3towav.exe: \"%s\": %s\n", argv[1], sentence.c_str());
    } catch (const vx::converter::ConversionError& error) { // the output's
        std::fprintf(stderr, "mp3towav.exe: cannot convert \"%s\" to \"%s\": %s\n", argv[1], argv[2],
                     error.what());
        return error.diskFull() ? 3 : 1;
    } catch (const std::runtime_error& error) { // the input's
        std::fprintf(stderr, "mp3towav.exe: cannot convert \"%s\" to \"%s\": %s\n", argv[1], argv[2],
                     error.what());
        return 1;
    }
    return 0;
}
