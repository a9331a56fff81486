/*
 * Keeps typed preferences in a JSON file by giving QSettings a custom format. One store sits in a
 * static slot: instance() creates it on demand and useFile() swaps or drops it. Getters return a
 * value only when its stored type fits, and the setters and remove() all pass through write(),
 * which syncs to disk and reports the status. readJson() and writeJson() must support the same
 * types, or values would be lost between runs.
 */
#include "services/preferences.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QTemporaryDir>

namespace korvane {

namespace {

// The store file holds one JSON object: texts as strings, switches as
// booleans, integers as integral numbers and text lists as arrays of strings,
// so every value reads back with the type it was written with.
bool readJson(QIODevice &device, QSettings::SettingsMap &map)
{
    const QByteArray bytes = device.readAll();
    // An empty or blank file counts as a store with no values, not as a damaged one.
    if (bytes.trimmed().isEmpty())
        return true;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    const QJsonObject object = doc.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QJsonValue v = it.value();
        if (v.isString()) {
            map.insert(it.key(), v.toString());
        } else if (v.isBool()) {
            map.insert(it.key(), v.toBool());
        } else if (v.isDouble()) {
            const QVariant n = v.toVariant();
            // Only integral numbers are taken: 3 arrives as a LongLong, while 3.5 stays a double
            // and is skipped.
            if (n.typeId() == QMetaType::LongLong)
                map.insert(it.key(), n);
        } else if (v.isArray()) {
            QStringList list;
            bool allText = true;
            for (const QJsonValue &item : v.toArray()) {
                allText = allText && item.isString();
                list.append(item.toString());
            }
            // One item that is not text drops the whole list: ["a", 1] is ignored, while [] reads
            // back as an empty list.
            if (allText)
                map.insert(it.key(), list);
        }
    }
    return true;
}

bool writeJson(QIODevice &device, const QSettings::SettingsMap &map)
{
    QJsonObject object;
    for (auto it = map.begin(); it != map.end(); ++it) {
        const QVariant &v = it.value();
        switch (v.typeId()) {
        case QMetaType::QString: object.insert(it.key(), v.toString()); break;
        case QMetaType::Bool: object.insert(it.key(), v.toBool()); break;
        // Int and LongLong are written alike, and both read back as LongLong.
        case QMetaType::Int:
        case QMetaType::LongLong: object.insert(it.key(), QJsonValue(v.toLongLong())); break;
        case QMetaType::QStringList: object.insert(it.key(), QJsonArray::fromStringList(v.toStringList())); break;
        default: break;
        }
    }
    // write() gives -1 on failure, which makes QSettings report an error.
    return device.write(QJsonDocument(object).toJson(QJsonDocument::Indented)) >= 0;
}

QSettings::Format jsonFormat()
{
    // Registered once and kept, since each registration uses up one of Qt's few custom format
    // slots. The "json" extension also ends the file name that QSettings builds in instance().
    static const QSettings::Format format = QSettings::registerFormat(QStringLiteral("json"), readJson, writeJson);
    return format;
}

struct Slot {
    std::unique_ptr<Preferences> store;
    std::unique_ptr<QTemporaryDir> testFolder;
};

Slot &storeSlot()
{
    static Slot slot;
    return slot;
}

std::unique_ptr<QSettings> settingsAt(const QString &path) { return std::make_unique<QSettings>(path, jsonFormat()); }

QVariant typed(const QSettings &s, const QString &key, QMetaType::Type t)
{
    // Compares the exact type because QVariant would otherwise convert, for instance the text
    // "true" to a bool. An invalid result stands for both a missing key and a value of another
    // type.
    const QVariant v = s.value(key);
    if (!v.isValid() || v.typeId() != t)
        return {};
    return v;
}
}  // namespace

Preferences::Preferences(std::unique_ptr<QSettings> settings) : settings_(std::move(settings)) {}

Preferences &Preferences::instance()
{
    auto &slot = storeSlot();
    if (!slot.store) {
        // Looked at only when a store is created; a variable that is set but empty counts too.
        if (qEnvironmentVariableIsSet("KORVANE_TEST")) {
            // Test programs never touch the user's own preferences.
            slot.testFolder = std::make_unique<QTemporaryDir>();
            slot.store = std::make_unique<Preferences>(
                settingsAt(slot.testFolder->filePath(QStringLiteral("preferences.json"))));
        } else {
            slot.store = std::make_unique<Preferences>(std::make_unique<QSettings>(
                jsonFormat(), QSettings::UserScope, QStringLiteral("korvane"), QStringLiteral("preferences")));
        }
    }
    return *slot.store;
}

void Preferences::useFile(const QString &path)
{
    auto &slot = storeSlot();
    // Destroys the current store, so references from an earlier instance() call dangle and must be
    // fetched again. With an empty path the slot stays empty and the next instance() builds the
    // default store.
    slot.store.reset();
    if (!path.isEmpty())
        slot.store = std::make_unique<Preferences>(settingsAt(path));
}

QString Preferences::fileName() const { return settings_->fileName(); }

std::optional<QString> Preferences::getString(const QString &key) const
{
    const QVariant v = typed(*settings_, key, QMetaType::QString);
    return v.isValid() ? std::optional(v.toString()) : std::nullopt;
}

std::optional<bool> Preferences::getBool(const QString &key) const
{
    const QVariant v = typed(*settings_, key, QMetaType::Bool);
    return v.isValid() ? std::optional(v.toBool()) : std::nullopt;
}

std::optional<qint64> Preferences::getInt(const QString &key) const
{
    // Does not use typed(), since two integer types are acceptable here.
    const QVariant v = settings_->value(key);
    if (v.typeId() != QMetaType::LongLong && v.typeId() != QMetaType::Int)
        return std::nullopt;
    return v.toLongLong();
}

std::optional<QStringList> Preferences::getStringList(const QString &key) const
{
    const QVariant v = typed(*settings_, key, QMetaType::QStringList);
    return v.isValid() ? std::optional(v.toStringList()) : std::nullopt;
}

// True for a value of whatever type, so a typed getter may still return nothing for the same key.
bool Preferences::containsKey(const QString &key) const { return settings_->contains(key); }

QCoro::Task<bool> Preferences::write(const QString &key, const QVariant &value)
{
    // An invalid variant means removal, which is how remove() uses this method. The callers pass
    // temporaries by reference; that works because a QCoro task starts at once and nothing here
    // suspends. A co_await placed before the last use of key or value would leave them dangling.
    if (value.isValid())
        settings_->setValue(key, value);
    else
        settings_->remove(key);
    // setValue() and remove() only change memory; sync() writes the file, so the status is read
    // after it.
    settings_->sync();
    co_return settings_->status() == QSettings::NoError;
}

QCoro::Task<bool> Preferences::setString(const QString &key, const QString &value) { return write(key, value); }
QCoro::Task<bool> Preferences::setBool(const QString &key, bool value) { return write(key, value); }
QCoro::Task<bool> Preferences::setInt(const QString &key, qint64 value)
{
    return write(key, QVariant::fromValue(value));
}
QCoro::Task<bool> Preferences::setStringList(const QString &key, const QStringList &value) { return write(key, value); }
QCoro::Task<bool> Preferences::remove(const QString &key) { return write(key, QVariant()); }

}  // namespace korvane
