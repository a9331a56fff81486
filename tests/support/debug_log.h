/*
 * Gathers Qt's log messages in one static list by installing a message handler, and puts the
 * earlier handler back at the end. The list is static because the handler is a plain function and
 * cannot hold an object; a new instance therefore empties what an earlier one gathered.
 */
#pragma once
// The debug log while it lives.

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace korvane::test {

class DebugLog {
public:
    DebugLog()
    {
        lines().clear();
        previous_ = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &line) { lines().append(line); });
    }
    ~DebugLog() { qInstallMessageHandler(previous_); }
    // A copy would put the earlier handler back a second time.
    DebugLog(const DebugLog &) = delete;
    DebugLog &operator=(const DebugLog &) = delete;
    static QStringList &lines()
    {
        static QStringList all;
        return all;
    }
    // Matches a whole line; use hasPrefix when the end of the message varies.
    bool has(const QString &line) const { return lines().contains(line); }
    bool hasPrefix(const QString &prefix) const
    {
        for (const QString &l : lines())
            if (l.startsWith(prefix))
                return true;
        return false;
    }

private:
    QtMessageHandler previous_ = nullptr;
};

}  // namespace korvane::test
