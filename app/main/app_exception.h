#pragma once
// The application's general error: a message of its own code, whose text
// (what(), and so toolkit::errorText) reads "Exception: " followed by it.

#include <QString>

#include <stdexcept>

namespace korvane {

class AppException : public std::runtime_error {
public:
    explicit AppException(const QString &message);
    const QString &message() const { return message_; }
    // "Exception: " + message().
    QString text() const { return QString::fromUtf8(what()); }

private:
    QString message_;
};

}  // namespace korvane
