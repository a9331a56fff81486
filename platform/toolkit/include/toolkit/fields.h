#pragma once
// Filled input fields with a floating label: the label sits inside the field
// while it is empty and unfocused, and floats above the text otherwise. A
// radius-8 border: 1 px #334155, 2 px #06B6D4 with focus; an error text below.

#include <QFrame>
#include <QIcon>
#include <QLineEdit>
#include <QWidget>

class QLabel;
class QHBoxLayout;
class QToolButton;

namespace korvane::toolkit {

class FieldBox : public QWidget {
    Q_OBJECT
public:
    // Wraps any editor (line edit, text edit, combo box, drop-down).
    explicit FieldBox(const QString &label, QWidget *editor, QWidget *parent = nullptr);

    void setLabel(const QString &label);
    QString label() const { return label_; }
    void setHint(const QString &hint);
    void setLeadingIcon(const QIcon &icon);
    void setTrailingWidget(QWidget *widget);
    // Shown below the field in the error colour; empty clears it.
    void setErrorText(const QString &text);
    QString errorText() const;
    QWidget *editor() const { return editor_; }
    bool labelFloats() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void refresh();

private:
    bool hasContent() const;
    QFrame *frame_;
    QLabel *floating_;
    QLabel *leading_;
    QHBoxLayout *row_;
    QWidget *editor_;
    QLabel *error_;
    QString label_;
    QString hint_;
};

// Scrolls the field into view in the scrolling page around it and gives it
// the focus.
void revealField(QWidget *field);
// The topmost field below `form` that shows an error (leftmost of a row).
FieldBox *firstFieldInError(QWidget *form);
// Reveals that field; false when no field shows an error.
bool revealFirstError(QWidget *form);

class TextField : public FieldBox {
    Q_OBJECT
public:
    explicit TextField(const QString &label, QWidget *parent = nullptr);
    QLineEdit *lineEdit() const { return edit_; }
    QString text() const { return edit_->text(); }
    void setText(const QString &text) { edit_->setText(text); }

private:
    QLineEdit *edit_;
};

// The text shows only while the eye icon at the end is held pressed; releasing
// it, or sliding off it, hides the text again.
class PasswordField : public TextField {
    Q_OBJECT
public:
    explicit PasswordField(const QString &label, QWidget *parent = nullptr);
    bool textShown() const;
    QToolButton *eyeButton() const { return eye_; }

private:
    void setShown(bool shown);
    QToolButton *eye_;
};

}  // namespace korvane::toolkit
