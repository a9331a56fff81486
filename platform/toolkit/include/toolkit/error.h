#pragma once
// The toolkit's error type and the text of caught errors.

#include <QString>

#include <exception>
#include <stdexcept>

namespace korvane::toolkit {

class ToolkitError : public std::runtime_error {
public:
    explicit ToolkitError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

// The text of a caught exception ("unknown error" for foreign types).
QString errorText(std::exception_ptr error);
QString errorText(const std::exception &error);

}  // namespace korvane::toolkit
