#pragma once
// The system's open-file dialog and the image picker.

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace korvane::plugins {

struct PickedFile {
    QString path;
    QString name;  // base name with extension
    qint64 size = 0;
    std::optional<QByteArray> bytes;  // when asked for and readable
};

struct PickOptions {
    enum class Type { Any, Image, Custom } type = Type::Any;
    QStringList allowedExtensions;  // for Custom, without dots: "pdf", "docx"
    bool allowMultiple = false;
    bool withData = false;
    QString dialogTitle;
};

// The chosen files, or nothing when the dialog was cancelled.
QCoro::Task<std::optional<QList<PickedFile>>> pickFiles(PickOptions options);
// One image with its bytes (the profile photo), or nothing when cancelled.
QCoro::Task<std::optional<PickedFile>> pickImage(QString dialogTitle = {});

}  // namespace korvane::plugins
