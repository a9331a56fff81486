#pragma once
// Plain text that never widens its row: it wraps onto at most `maxLines`
// lines (one by default) and the last of them is cut with an ellipsis at the
// label's width; the whole text shows in its tooltip when it is cut.

#include <QLabel>

class QAbstractButton;

namespace korvane::toolkit {

class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString &text = {}, QWidget *parent = nullptr);
    void setFullText(const QString &text);
    QString fullText() const { return full_; }
    void setMaxLines(int lines);
    int maxLines() const { return maxLines_; }
    bool isElided() const { return elided_; }
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return maxLines_ > 1; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // The lines the text takes at the width, the last one cut when it does not fit.
    QStringList lines(int width, bool *cut = nullptr) const;
    int heightOf(int lineCount) const;
    void elide();
    QString full_;
    int maxLines_ = 1;
    bool elided_ = false;
};

// The label on a radio button or check box cut the same way, on one line at
// the button's width; "&" shows as itself.
void setElidedText(QAbstractButton *button, const QString &label);

}  // namespace korvane::toolkit
