/*
 * Shows one widget at a time, driven by a live query: a spinner until the first answer, then
 * whatever the build function makes of each snapshot, or the error function of a failure. Each
 * change of content goes through show(), and registration_ is what stop() cancels before another
 * source takes over.
 */
#include "toolkit/live_list.h"

#include "toolkit/error.h"
#include "toolkit/labels.h"
#include "toolkit/layouts.h"
#include "toolkit/spinner.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace korvane::toolkit {

LiveList::LiveList(QWidget *parent) : QWidget(parent)
{
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
}

LiveList::~LiveList() = default;

void LiveList::listen(const cloud::Query &query, const QString &errorPrefix, Build build)
{
    listen(query, std::move(build), [errorPrefix](const QString &text) { return centredText(errorPrefix + text); });
}

void LiveList::listen(const cloud::Query &query, Build build, ErrorBuild error)
{
    // The old query ends first, and the spinner is up before snapshots() is called, so an answer
    // arriving during that call would replace the spinner and not be covered by it.
    stop();
    waiting_ = true;
    show(centredSpinner());
    registration_ = query.snapshots(
        [this, build = std::move(build)](const cloud::QuerySnapshot &snapshot) {
            waiting_ = false;
            show(build(snapshot.docs));
            emit updated();
        },
        [this, error = std::move(error)](const cloud::FirestoreException &e) {
            waiting_ = false;
            show(error(errorText(e)));
            emit updated();
        });
}

void LiveList::showFixed(QWidget *content)
{
    // Without this, a later snapshot would replace the fixed content.
    stop();
    show(content);
}

void LiveList::stop()
{
    waiting_ = false;
    if (registration_)
        registration_->cancel();
    registration_.reset();
}

void LiveList::show(QWidget *content)
{
    // The old widget leaves the layout at once but is deleted later, so a handler still running
    // inside it can finish.
    if (content_)
        discardWidget(content_);
    content_ = content;
    layout_->addWidget(content_);
}

QWidget *LiveList::rowsColumn(QVBoxLayout *&column) { return scrollColumn(column); }

void LiveList::addRow(QVBoxLayout *column, QWidget *row) { column->addWidget(row); }

// The stretch takes the spare height and keeps a short list at the top. Call it after the last
// addRow(), as later rows would land below the stretch.
void LiveList::finishRows(QVBoxLayout *column) { column->addStretch(1); }

QWidget *LiveList::rowError(const QString &text) { return centredText(text); }

}  // namespace korvane::toolkit
