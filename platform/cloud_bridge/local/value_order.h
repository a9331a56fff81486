#pragma once
// How the document database orders and compares values: by type group first
// (null, bool, number, timestamp, string, bytes, reference, geo point, array,
// map), integers and doubles numerically together, strings in UTF-8 byte order.

#include "cloud/types.h"

#include <QStringView>

namespace cloud::local {

int typeOrder(const Value &v);
// Negative, zero or positive.
int compareValues(const Value &a, const Value &b);
// Same type group and equal in value (so 1 equals 1.0).
bool valuesEqual(const Value &a, const Value &b);
// UTF-8 byte order of two UTF-16 texts, without converting them.
int compareUtf8(QStringView a, QStringView b);

struct Utf8Less {
    bool operator()(const QString &a, const QString &b) const { return compareUtf8(a, b) < 0; }
};

}  // namespace cloud::local
