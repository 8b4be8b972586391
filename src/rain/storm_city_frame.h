#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QWidget;
class Form13;

namespace qm::rain {

// The names and design texts in which the two faces of the rain system window differ.
struct CityFrameNames {
    const char* faceName;             // "Form13a" or "Form13b": the mark the custom-formula dialog keeps
    const char* provinceCaptionName;  // caption "请选择省份"
    const char* cityCaptionName;      // caption "请选择城市"
    const char* formulaCaptionName;   // caption "城市暴雨强度公式："
    const char* numeratorDesignText;  // Label6 before the load rewrites it
    const char* denominatorDesignText; // Label29 before the load rewrites it
};

// The city frame "城市选择" that both faces of the rain system window carry: province and city lists
// copied from the storm-intensity service, the city's formula, and the custom-formula check box. Every
// province and city chosen here is mirrored into the one service that all rainwater windows share.
class StormCityFrame : public QObject {
    Q_OBJECT

public:
    // Builds the frame at (left, top) in twips on `parent`; the controls are children of the frame.
    StormCityFrame(QWidget* parent, const CityFrameNames& names, int left, int top, int width);

    // Load step: clears the face's check box and the service's custom flag (the first use creates the
    // service, which selects "天津市").
    void clearCustomFormula();
    // Load step: copies the service's province list and selects position 1 ("天津市"), which mirrors
    // the province and selects its first city.
    void copyProvinces();

    // Province chosen: the service selects it and the city list becomes a copy of the service's.
    void Combo6_Click();
    // City chosen: the service selects it; the prefix and the formula are read back into the labels.
    void Combo3_Click();
    // Ticked: the service opens as the custom-formula dialog marked with this face. Cleared: the mark
    // goes, and the service is brought back to this face's city (it may hold another after 取消).
    void Check2_Click();

    // Makes the service hold this face's province and city. When it already does, nothing happens, so
    // that a formula typed in the dialog for this city stays in force; otherwise the face's own entry
    // is selected again and its formula is shown. Returns whether a selection was made.
    bool ensureOwnCity();

    QGroupBox* Frame3;
    QLabel* provinceCaption;
    QComboBox* Combo6;
    QLabel* cityCaption;
    QComboBox* Combo3;
    QLabel* formulaCaption;
    QLabel* Label5;
    QLabel* Label6;
    QFrame* Line1;
    QLabel* Label29;
    QCheckBox* Check2;

private:
    static Form13* service();
    void showFormula();
    // Whether the service's formula is the one this face shows.
    bool showsServiceFormula() const;
    // Notes the service's unit and parameters behind the formula this face shows.
    void keepShownParameters();
    void customFormulaReturned();

    QString faceName_;
    // Unit position and the four parameters (A, C, b, n) of the formula this face shows, as texts.
    QStringList shownParameters_;
};

} // namespace qm::rain
