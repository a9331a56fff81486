#pragma once
// The body of a screen fed by a live query: a spinner until the first result,
// the error prefix and the error when the query fails, else the content built
// from the documents, rebuilt on every result.

#include "cloud/firestore.h"

#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace korvane::toolkit {

class LiveList : public QWidget {
    Q_OBJECT
public:
    using Build = std::function<QWidget *(const QList<cloud::DocumentSnapshot> &docs)>;
    using ErrorBuild = std::function<QWidget *(const QString &errorText)>;
    explicit LiveList(QWidget *parent = nullptr);
    ~LiveList() override;

    // The content that `build` makes of the documents (also of none); a failed
    // query shows the error prefix and the error centred.
    void listen(const cloud::Query &query, const QString &errorPrefix, Build build);
    // The same with a content of the screen's own for the error's text.
    void listen(const cloud::Query &query, Build build, ErrorBuild error);

    // One row per document in a scrolling column: each document is converted
    // (a conversion that throws shows `rowErrorPrefix` and the error in its
    // row's place) and its row made; no document shows `emptyText`.
    struct Rows {
        QString errorPrefix;
        QString emptyText;
        QString rowErrorPrefix;
    };
    template <typename Record>
    void listenRows(const cloud::Query &query, const Rows &texts,
                    std::function<Record(const cloud::DocumentSnapshot &)> convert,
                    std::function<QWidget *(const Record &)> row);

    // A fixed content without a query (e.g. nobody signed in).
    void showFixed(QWidget *content);
    void stop();
    bool waiting() const { return waiting_; }
    // What is shown now: the spinner, the error, the fixed or the built content.
    QWidget *content() const { return content_; }

signals:
    void updated();

private:
    void show(QWidget *content);
    // The scrolling column of rows and where each row goes.
    static QWidget *rowsColumn(QVBoxLayout *&column);
    static void addRow(QVBoxLayout *column, QWidget *row);
    static void finishRows(QVBoxLayout *column);
    static QWidget *rowError(const QString &text);

    QVBoxLayout *layout_;
    QWidget *content_ = nullptr;
    std::optional<cloud::ListenerRegistration> registration_;
    bool waiting_ = false;
};

template <typename Record>
void LiveList::listenRows(const cloud::Query &query, const Rows &texts,
                          std::function<Record(const cloud::DocumentSnapshot &)> convert,
                          std::function<QWidget *(const Record &)> row)
{
    listen(query, texts.errorPrefix, [texts, convert, row](const QList<cloud::DocumentSnapshot> &docs) -> QWidget * {
        if (docs.isEmpty())
            return rowError(texts.emptyText);
        QVBoxLayout *column = nullptr;
        QWidget *area = rowsColumn(column);
        for (const cloud::DocumentSnapshot &doc : docs) {
            std::optional<Record> record;
            QString failure;
            try {
                record = convert(doc);
            } catch (const std::exception &e) {
                failure = QString::fromUtf8(e.what());
            }
            if (record)
                addRow(column, row(*record));
            else
                addRow(column, rowError(texts.rowErrorPrefix + failure));
        }
        finishRows(column);
        return area;
    });
}

}  // namespace korvane::toolkit
