#pragma once
// The failure of a record conversion: names the record, the key and the fault.

#include <QString>

#include <stdexcept>

namespace korvane {

class RecordError : public std::runtime_error {
public:
    // key may be empty when the fault concerns the whole document.
    RecordError(const QString &record, const QString &key, const QString &problem);

    const QString &record() const { return record_; }
    const QString &key() const { return key_; }
    const QString &problem() const { return problem_; }

private:
    QString record_;
    QString key_;
    QString problem_;
};

}  // namespace korvane
