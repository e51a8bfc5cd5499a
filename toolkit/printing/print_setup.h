#pragma once
// The printer set-up dialog of the File menu: which printer the reports go to (or a PDF file), the
// paper and the orientation. What it sets is the program's one printer (printer.h); the PDF file
// destination is its PDF output format.
#include <QDialog>

class QButtonGroup;
class QComboBox;
class QLabel;
class QRadioButton;

namespace rt {

class PrintSetupDialog : public QDialog {
public:
    explicit PrintSetupDialog(QWidget* parent = nullptr);

    QComboBox* printers() const { return printers_; }
    QRadioButton* pdfFile() const { return pdfFile_; }
    QComboBox* paper() const { return paper_; }
    QRadioButton* landscape() const { return landscape_; }

private:
    void apply();
    QRadioButton* defaultPrinter_;
    QRadioButton* specificPrinter_;
    QComboBox* printers_;
    QRadioButton* pdfFile_;
    QComboBox* paper_;
    QRadioButton* portrait_;
    QRadioButton* landscape_;
};

} // namespace rt
