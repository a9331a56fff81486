// korvane_admin list-mails
// korvane_admin apply-token TOKEN   (a reset reads the new password from standard input)
#include "commands.h"

#include "cloud_bridge/local_auth/local_auth_service.h"

#include <QFile>

#ifdef Q_OS_UNIX
#include <termios.h>
#include <unistd.h>
#endif

namespace korvane::admin {
namespace {

// Compared with the kind found for a token; of all kinds, only this one asks for a password.
const QString kReset = QStringLiteral("resetPassword");

// One line of standard input, not echoed when it comes from a terminal.
QString readPassword(QTextStream &err)
{
#ifdef Q_OS_UNIX
    termios saved{};
    // When input is piped, isatty fails, so there is no prompt and no terminal setting is touched
    // or restored.
    const bool terminal = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        err << "New password: ";
        // The stream is buffered; without the flush the prompt could appear only after the
        // password was typed.
        err.flush();
        // Changes a copy, so that saved can restore the terminal exactly after the read.
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
#endif
    QFile in;
    QString line;
    // A failed open leaves the line empty and does not return early, so echo is still switched
    // back on below.
    if (in.open(stdin, QIODevice::ReadOnly))
        line = QString::fromUtf8(in.readLine());
#ifdef Q_OS_UNIX
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        // The user's Enter was not echoed, so the cursor is still on the prompt's line.
        err << "\n";
    }
#endif
    // Removes only line ends: "pw \r\n" becomes "pw ", with its space kept.
    while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    return line;
}

}  // namespace

int listMails(const CommandContext &c)
{
    if (!c.args.isEmpty()) {
        c.err << "usage: korvane_admin list-mails\n";
        return 2;
    }
    for (const cloud::local::OutboxMail &m : cloud::local::outboxMails(c.projectDir))
        c.out << m.kind << "\t" << m.to << "\texpires " << m.expiresAt << "\t" << m.token << "\n";
    return 0;
}

int applyToken(const CommandContext &c)
{
    if (c.args.size() != 1) {
        c.err << "usage: korvane_admin apply-token TOKEN\n";
        return 2;
    }
    const QString &token = c.args[0];
    // Looked up before any prompt, so an unknown token fails without asking for a password.
    const QString kind = cloud::local::outboxTokenKind(c.projectDir, token);
    if (kind.isEmpty()) {
        c.err << "unknown or already used token\n";
        return 1;
    }
    const QString password = kind == kReset ? readPassword(c.err) : QString();
    const auto applied = cloud::local::applyOutboxToken(c.projectDir, token, password);
    if (!applied.ok) {
        c.err << applied.error << "\n";
        return 1;
    }
    c.out << (kind == kReset ? "new password set for " : "verified ") << applied.email << "\n";
    return 0;
}

}  // namespace korvane::admin
