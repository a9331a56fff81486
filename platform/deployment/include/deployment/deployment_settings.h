#pragma once
// The deployment settings: one JSON file chosen at install time, never code.
//
// Where it is read from, first match wins:
//   1. the file named by the environment variable KORVANE_SETTINGS;
//   2. <config dir>/korvane/deployment.json (QStandardPaths::AppConfigLocation's parent);
//   3. built-in defaults (the local backend in the user's data folder).

#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace korvane {

struct CloudOptions {
    QString apiKey;
    QString appId;
    QString messagingSenderId;
    QString projectId;
    QString authDomain;
    QString storageBucket;
};

struct DeploymentSettings {
    // "local" (the embedded project, the default) or "firebase".
    QString backend = QStringLiteral("local");
    CloudOptions cloud;
    // Local project folder; empty selects <app data dir>/local-project.
    QString localProjectDir;
    // New local accounts count as verified at once (no mail reaches a teacher there).
    bool localAutoVerifyEmail = true;
    // Base address of the cloud project's HTTPS functions.
    QString functionsBaseUrl;
    // Everything else, by key, for the settings a later area names.
    QJsonObject extra;

    QString resolvedLocalProjectDir() const;
    QString extraString(const QString &key, const QString &def = {}) const;
    QStringList extraStringList(const QString &key) const;

    // Reads the settings as described above; a broken file is reported in
    // *error and the defaults are used.
    static DeploymentSettings load(QString *error = nullptr);
    static DeploymentSettings fromJson(const QJsonObject &o);
    QJsonObject toJson() const;
};

// The settings the program runs with; loaded on first use.
const DeploymentSettings &deploymentSettings();
// Replaces them (tests, tools).
void setDeploymentSettings(const DeploymentSettings &s);

}  // namespace korvane
