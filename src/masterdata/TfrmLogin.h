#pragma once

#include <QDialog>
#include <QImage>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace masterdata {

// Fills `combo` with the active login names, in table order, the first one
// selected.
void BindLoginUserNames(QComboBox* combo);

// The login window: borderless, covering the screen, with the login panel in
// its centre. It is left by a successful login or by the close image, which
// ends the program.
class TfrmLogin : public QDialog {
    Q_OBJECT
public:
    explicit TfrmLogin(QWidget* parent = nullptr);

    // Checks the typed name and password; on success sets the current user, the
    // main window's status text and the direct-entry switch.
    bool DoLogin();

    QFrame* spnlLoginUI;
    QComboBox* cbUserName;
    QLineEdit* edtPWD;
    QCheckBox* chkDirectLogin;
    QLabel* lblDirectLoginTxt;
    QPushButton* imgLogin;
    QPushButton* imgExit;

    static QString LoginFailedText();

public slots:
    void imgLoginClick();
    void imgExitClick();
    void lblDirectLoginTxtClick();
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void centrePanel();
    bool leaving_ = false;
    QImage background_;  // the background picture at the window's size
};

}  // namespace masterdata
