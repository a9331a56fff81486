#pragma once
// Binary codec for Value. Decoding never trusts its input: truncated or
// corrupt bytes give an error, never a crash.

#include "veyra/value.h"

#include <QSet>
#include <optional>

namespace veyra {

class Codec {
public:
    // The extension names this codec accepts when decoding.
    static Codec &standard();
    void registerExtension(const QString &name);
    bool knowsExtension(const QString &name) const;

    QByteArray encode(const Value &v) const;
    // Returns nullopt and sets *error on bad input. Trailing bytes are an error.
    std::optional<Value> decode(const QByteArray &bytes, QString *error = nullptr) const;

    static constexpr int kMaxDepth = 64;

private:
    QSet<QString> extensions_;
};

}  // namespace veyra
