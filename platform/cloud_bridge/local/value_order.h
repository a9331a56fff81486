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

// A value made ready for many comparisons: its type group, and a number,
// boolean or string at hand, so that comparing keys seldom reads the value.
struct SortKey {
    explicit SortKey(const Value &v);
    const Value *value;
    int group;
    bool isInt = false;
    qint64 i = 0;  // booleans too
    double d = 0;
    QString s;
};
// As compareValues.
int compareKeys(const SortKey &a, const SortKey &b);

struct Utf8Less {
    bool operator()(const QString &a, const QString &b) const { return compareUtf8(a, b) < 0; }
};

}  // namespace cloud::local
