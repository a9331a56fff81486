/*
 * Keeps one process-wide copy of the deployment settings, read from a JSON file on first use. The
 * path comes from the environment or the user's configuration folder, the object is mapped field
 * by field with defaults for what is absent, and the result is cached. A mutex covers both the
 * first load and a replacement. Load problems end in default settings and a logged warning rather
 * than a failure.
 */
#include "deployment/deployment_settings.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutex>
#include <QStandardPaths>

#include <optional>

namespace korvane {

namespace {
QMutex settingsMutex;
// An empty optional means "not loaded yet", which differs from loaded settings that are all
// defaults. Callers hold settingsMutex.
std::optional<DeploymentSettings> &current()
{
    static std::optional<DeploymentSettings> s;
    return s;
}

QString settingsPath()
{
    const QByteArray env = qgetenv("KORVANE_SETTINGS");
    // A variable that is set but empty counts as unset and selects the standard location.
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("korvane/deployment.json"));
}
}  // namespace

QString DeploymentSettings::resolvedLocalProjectDir() const
{
    // A configured folder is normalised, so "/srv/a/../b/" becomes "/srv/b".
    if (!localProjectDir.isEmpty())
        return QDir::cleanPath(localProjectDir);
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("korvane/local-project"));
}

QString DeploymentSettings::extraString(const QString &key, const QString &def) const
{
    const QJsonValue v = extra.value(key);
    // The default replaces a missing or non-string value only; a stored empty string is returned
    // as it is.
    return v.isString() ? v.toString() : def;
}

QStringList DeploymentSettings::extraStringList(const QString &key) const
{
    QStringList out;
    // Elements that are not strings are skipped, so ["a", 3, "b"] gives "a" and "b". A missing key
    // gives an empty list.
    for (const QJsonValue &v : extra.value(key).toArray())
        if (v.isString())
            out << v.toString();
    return out;
}

DeploymentSettings DeploymentSettings::fromJson(const QJsonObject &o)
{
    DeploymentSettings s;
    // The member's initial value serves as the fallback, so a missing or non-string entry keeps
    // the default backend.
    s.backend = o.value(QStringLiteral("backend")).toString(s.backend);
    const QJsonObject c = o.value(QStringLiteral("cloud")).toObject();
    s.cloud.apiKey = c.value(QStringLiteral("apiKey")).toString();
    s.cloud.appId = c.value(QStringLiteral("appId")).toString();
    s.cloud.messagingSenderId = c.value(QStringLiteral("messagingSenderId")).toString();
    s.cloud.projectId = c.value(QStringLiteral("projectId")).toString();
    s.cloud.authDomain = c.value(QStringLiteral("authDomain")).toString();
    s.cloud.storageBucket = c.value(QStringLiteral("storageBucket")).toString();
    s.localProjectDir = o.value(QStringLiteral("localProjectDir")).toString();
    // This fallback repeats the member's default in the header; the two must stay equal, or an
    // empty JSON object would differ from a default-constructed value.
    s.localAutoVerifyEmail = o.value(QStringLiteral("localAutoVerifyEmail")).toBool(true);
    s.functionsBaseUrl = o.value(QStringLiteral("functionsBaseUrl")).toString();
    s.extra = o.value(QStringLiteral("extra")).toObject();
    return s;
}

QJsonObject DeploymentSettings::toJson() const
{
    QJsonObject c{{QStringLiteral("apiKey"), cloud.apiKey},
                  {QStringLiteral("appId"), cloud.appId},
                  {QStringLiteral("messagingSenderId"), cloud.messagingSenderId},
                  {QStringLiteral("projectId"), cloud.projectId},
                  {QStringLiteral("authDomain"), cloud.authDomain},
                  {QStringLiteral("storageBucket"), cloud.storageBucket}};
    // The keys must match those fromJson reads. Unknown top-level keys are not kept across a load
    // and save; only what sits under "extra" is.
    return QJsonObject{{QStringLiteral("backend"), backend},
                       {QStringLiteral("cloud"), c},
                       {QStringLiteral("localProjectDir"), localProjectDir},
                       {QStringLiteral("localAutoVerifyEmail"), localAutoVerifyEmail},
                       {QStringLiteral("functionsBaseUrl"), functionsBaseUrl},
                       {QStringLiteral("extra"), extra}};
}

DeploymentSettings DeploymentSettings::load(QString *error)
{
    QFile f(settingsPath());
    // A missing file is a normal case: defaults are returned and *error is left untouched.
    if (!f.exists())
        return {};
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read ") + f.fileName();
        return {};
    }
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &pe);
    // A parse failure yields a null document, so this one test catches both bad JSON and a top
    // level that is not an object.
    if (!doc.isObject()) {
        if (error)
            *error = f.fileName() + QStringLiteral(": ") + pe.errorString();
        return {};
    }
    return fromJson(doc.object());
}

const DeploymentSettings &deploymentSettings()
{
    QMutexLocker lock(&settingsMutex);
    // The lock is held during the load, so threads arriving together read the file once. Defaults
    // after a failed load are cached too, so the warning is not repeated.
    if (!current()) {
        QString error;
        current() = DeploymentSettings::load(&error);
        if (!error.isEmpty())
            qWarning("deployment settings: %s", qPrintable(error));
    }
    return *current();
}

void setDeploymentSettings(const DeploymentSettings &s)
{
    QMutexLocker lock(&settingsMutex);
    // When this runs before the first deploymentSettings() call, the settings file is never read.
    current() = s;
}

}  // namespace korvane
