#pragma once
// A multi-line text field (the filled field with its floating label) that
// shows at least `minLines` lines and grows with its text up to `maxLines`,
// then scrolls. Its text is plain: pasted markup arrives as text. Tab moves
// the focus on; Enter starts a new line.

#include "toolkit/fields.h"

class QTextEdit;

namespace korvane::toolkit {

class TextArea : public FieldBox {
    Q_OBJECT
public:
    explicit TextArea(const QString &label, int minLines = 2, int maxLines = 10, QWidget *parent = nullptr);

    QTextEdit *textEdit() const { return edit_; }
    QString text() const;
    void setText(const QString &text);
    // The lines the field shows now, between minLines and maxLines.
    int shownLines() const { return shownLines_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fit();
    QTextEdit *edit_;
    int minLines_;
    int maxLines_;
    int shownLines_ = 0;
};

}  // namespace korvane::toolkit
