#pragma once
// Document values from JSON. Whole numbers become integers, others doubles;
// {"$double": n} is a double, {"$timestamp": "2025-01-14T00:00:00Z"} a
// timestamp, {"$bytes": "base64"} bytes.

#include "cloud/types.h"

#include <QJsonValue>
#include <optional>

namespace korvane::admin {

std::optional<cloud::Value> valueFromJson(const QJsonValue &json, QString *error);

}  // namespace korvane::admin
