#pragma once
// One write applied to a document's current state: set, set with merge,
// update by field paths, create, delete, with the field-value transforms
// resolved at the commit time.

#include "cloud_bridge/backend/document_service.h"

namespace cloud::local {

using backend::ServiceError;

// Splits a dotted field path; empty when a segment is empty.
QStringList splitFieldPath(const QString &path);
// The value at a field path, or null when a segment is missing.
const Value *lookupField(const ValueMap &data, const QStringList &path);

// The document after the write (none when deleted), or the error that refuses it.
std::optional<ServiceError> applyWrite(const wire::Write &write, const std::optional<ValueMap> &current,
                                       const Timestamp &commitTime, std::optional<ValueMap> *after);

}  // namespace cloud::local
