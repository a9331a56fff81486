/*
 * Puts the prefix into what() and keeps the bare message beside it.
 */
#include "main/app_exception.h"

namespace korvane {

AppException::AppException(const QString &message)
    : std::runtime_error((QStringLiteral("Exception: ") + message).toStdString()),
      message_(message)
{}

}  // namespace korvane
