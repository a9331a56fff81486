#pragma once
// One line of plain text cut with an ellipsis at the label's width; it never
// widens its row, and the whole text shows in its tooltip when it is cut.

#include <QLabel>

namespace korvane::toolkit {

class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString &text = {}, QWidget *parent = nullptr);
    void setFullText(const QString &text);
    QString fullText() const { return full_; }
    bool isElided() const { return elided_; }
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void elide();
    QString full_;
    bool elided_ = false;
};

}  // namespace korvane::toolkit
