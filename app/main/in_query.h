#pragma once
// The store's limit on the values of one "in" query, and ids cut to it.

#include <QList>
#include <QStringList>

namespace korvane {

// The most ids one "in" query may name.
inline constexpr int kMaxInQueryIds = 30;

// The ids in order, cut into runs of at most `size`.
QList<QStringList> idChunks(const QStringList &ids, int size = kMaxInQueryIds);

}  // namespace korvane
