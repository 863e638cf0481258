#pragma once
// A fake of the main window as the class window sees it (classscoring/classwindowhost.h):
// the languages it is given, and the answers opened, refused while `running`.

#include "classwindowhost.h"

#include <QList>

namespace vx::test {

class FakeClassWindowHost : public ClassWindowHost
{
public:
    int lastRunLanguage() const override { return lastRun; }
    int defaultLanguage() const override { return firstShown; }
    bool openAnswer(const OpenedAnswer& answer) override
    {
        if (running) return false;
        opened.append(answer);
        return true;
    }

    int lastRun = -1;
    int firstShown = 0;
    bool running = false;
    QList<OpenedAnswer> opened;
};

} // namespace vx::test
