#pragma once
// The cloud service's limits on what a write may store, checked before a
// write is applied: a refused write answers "invalid-argument" with a message
// naming the limit. The checks never recurse deeper than the nesting limit,
// however deep the value they are given.

#include "cloud_bridge/backend/document_service.h"

namespace cloud::local {

using backend::ServiceError;

constexpr int kMaxBatchWrites = 500;
constexpr qsizetype kMaxDocumentNameBytes = 6 * 1024;
constexpr qsizetype kMaxFieldPathBytes = 1500;
// Maps and arrays inside a document, one inside the other.
constexpr int kMaxNesting = 20;
constexpr qsizetype kMaxDocumentBytes = 1024 * 1024;

// The length of a text in UTF-8, counted without converting it.
qsizetype utf8Length(QStringView s);

// The write's own limits: its document name, its field paths and how deep its
// values nest. Needs nothing stored.
std::optional<ServiceError> checkWriteLimits(const wire::Write &write);
// The document as a write leaves it, in its stored (encoded) form.
std::optional<ServiceError> checkStoredSize(const QString &path, qsizetype encodedBytes);

}  // namespace cloud::local
