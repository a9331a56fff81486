/*
 * Finds the system's zone name, first from the /etc/localtime link and then from /etc/timezone,
 * and puts it in TZ if that is unset. A candidate is used only if it passes the name check and a
 * zone file of that name exists.
 */
#include "deployment/process_time_zone.h"

#include <QFile>
#include <QFileInfo>
#include <QtGlobal>

namespace korvane {
namespace {

const char kZoneFolder[] = "/usr/share/zoneinfo/";

// The zone name in a path below a zoneinfo folder ("…/zoneinfo/Asia/Colombo").
QByteArray zoneOfLink(const QString &target)
{
    const QByteArray t = target.toUtf8();
    const qsizetype at = t.lastIndexOf("/zoneinfo/");
    // In "/usr/share/zoneinfo/Asia/Colombo" the match is at 10 and is 10 characters long, so the
    // name starts at 20.
    return at < 0 ? QByteArray() : t.mid(at + qsizetype(sizeof("/zoneinfo/") - 1));
}

// A name the zone files know: letters, digits and "/_+-", no "..".
bool usableName(const QByteArray &name)
{
    if (name.isEmpty() || name.size() > 64 || name.contains("..") || name.startsWith('/'))
        return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '_' ||
              c == '+' || c == '-'))
            return false;
    // The file test also refuses plain folders such as "Asia".
    return QFileInfo(QString::fromLatin1(kZoneFolder + name)).isFile();
}

QByteArray systemZoneName()
{
    const QFileInfo link(QStringLiteral("/etc/localtime"));
    if (link.isSymLink()) {
        const QByteArray name = zoneOfLink(link.symLinkTarget());
        if (usableName(name))
            return name;
    }
    QFile named(QStringLiteral("/etc/timezone"));
    if (named.open(QIODevice::ReadOnly)) {
        // Trimming removes the line's newline, which usableName would reject.
        const QByteArray name = named.readLine(128).trimmed();
        if (usableName(name))
            return name;
    }
    return {};
}

}  // namespace

QByteArray pinProcessTimeZone()
{
#ifdef Q_OS_WIN
    return {};
#else
    // A TZ that is set but empty also counts as set and is left alone.
    if (qEnvironmentVariableIsSet("TZ"))
        return {};
    const QByteArray name = systemZoneName();
    if (!name.isEmpty())
        qputenv("TZ", name);
    return name;
#endif
}

}  // namespace korvane
