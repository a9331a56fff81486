#include "preferences.h"

#include <QCoreApplication>

namespace korvane {

namespace {
std::unique_ptr<Preferences> &storeSlot()
{
    static std::unique_ptr<Preferences> store;
    return store;
}

// Values are stored with their type so a text "1" never reads back as a number.
QVariant typed(const QSettings &s, const QString &key, QMetaType::Type t)
{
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
    if (!slot)
        slot = std::make_unique<Preferences>(std::make_unique<QSettings>(
            QSettings::IniFormat, QSettings::UserScope, QStringLiteral("korvane"), QStringLiteral("preferences")));
    return *slot;
}

void Preferences::useFile(const QString &path)
{
    if (path.isEmpty())
        storeSlot().reset();
    else
        storeSlot() = std::make_unique<Preferences>(std::make_unique<QSettings>(path, QSettings::IniFormat));
}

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
    const QVariant v = typed(*settings_, key, QMetaType::LongLong);
    return v.isValid() ? std::optional(v.toLongLong()) : std::nullopt;
}

std::optional<QStringList> Preferences::getStringList(const QString &key) const
{
    const QVariant v = typed(*settings_, key, QMetaType::QStringList);
    return v.isValid() ? std::optional(v.toStringList()) : std::nullopt;
}

bool Preferences::containsKey(const QString &key) const { return settings_->contains(key); }

QCoro::Task<bool> Preferences::write(const QString &key, const QVariant &value)
{
    if (value.isValid())
        settings_->setValue(key, value);
    else
        settings_->remove(key);
    settings_->sync();
    co_return settings_->status() == QSettings::NoError;
}

QCoro::Task<bool> Preferences::setString(const QString &key, const QString &value) { return write(key, value); }
QCoro::Task<bool> Preferences::setBool(const QString &key, bool value) { return write(key, value); }
QCoro::Task<bool> Preferences::setInt(const QString &key, qint64 value) { return write(key, QVariant::fromValue(value)); }
QCoro::Task<bool> Preferences::setStringList(const QString &key, const QStringList &value) { return write(key, value); }
QCoro::Task<bool> Preferences::remove(const QString &key) { return write(key, QVariant()); }

}  // namespace korvane
