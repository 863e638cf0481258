#pragma once
// The voice assistant's fixed texts and its command table: which recognised phrases
// become which command identifier for the teacher console, and what the assistant
// answers. Plain functions on texts, free of windows, sockets and speech.

#include <QString>

namespace vx::assistant {

// "小岚同学", the title of every balloon.
QString balloonTitle();
// "小岚同学待命中...", the score panel while the assistant stands by.
QString standbyText();
// "您可以呼叫小岚同学了。", shown and spoken when the assistant starts listening.
QString greeting();
// "我是岚岚，您有什么吩咐？", the answer to a wake word.
QString wakeReply();

// True when text holds either wake word, "岚岚" or "小岚".
bool containsWakeWord(const QString& text);

struct Command
{
    QString identifier; // sent to the teacher console; may be empty
    QString reply;      // shown and spoken; may be empty
};

// Tests text (the whole recognised text, its leading "P" or "F" included) against
// every rule of the table in order; each rule that matches overwrites identifier and
// reply, so the last matching rule wins. Both are empty when no rule matches.
Command matchCommand(const QString& text);

} // namespace vx::assistant
