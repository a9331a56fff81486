#pragma once
// The local key-value preference store: text, bool, integer and text-list
// values. Reads are immediate; writes are awaited. Stored as a JSON file with
// Qt's settings, so each value reads back with its own type.

#include <QCoroTask>
#include <QSettings>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace korvane {

class Preferences {
public:
    // The store of the signed-in desktop user (Qt settings in the user's configuration folder).
    static Preferences &instance();
    // Replaces the store with one in the given file (tests); empty restores the default.
    static void useFile(const QString &path);

    std::optional<QString> getString(const QString &key) const;
    std::optional<bool> getBool(const QString &key) const;
    std::optional<qint64> getInt(const QString &key) const;
    std::optional<QStringList> getStringList(const QString &key) const;
    bool containsKey(const QString &key) const;
    // Where the store lives.
    QString fileName() const;

    // Each write completes once the value is stored; false when it could not be.
    QCoro::Task<bool> setString(const QString &key, const QString &value);
    QCoro::Task<bool> setBool(const QString &key, bool value);
    QCoro::Task<bool> setInt(const QString &key, qint64 value);
    QCoro::Task<bool> setStringList(const QString &key, const QStringList &value);
    QCoro::Task<bool> remove(const QString &key);

    explicit Preferences(std::unique_ptr<QSettings> settings);

private:
    QCoro::Task<bool> write(const QString &key, const QVariant &value);
    std::unique_ptr<QSettings> settings_;
};

}  // namespace korvane
