#pragma once

#include <QString>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

// What the all-day and the timed hot-water windows do alike with their controls: the presets of a
// heat source, and reading a design box as a number.
namespace qm::hotwater {

// The design frame of both windows: four columns, and rows of a label above its box, in twips.
inline constexpr int kDesignColumn[4] = {150, 2430, 4710, 6990};
inline constexpr int kDesignColumnWidth = 2130;
inline constexpr int kDesignWide = kDesignColumn[1] + kDesignColumnWidth - kDesignColumn[0]; // two columns
// Top of the label of row r; its box stands 255 twips lower.
constexpr int designRowTop(int r) { return 600 + r * 630; }

// A result of the frame "计算结果": its caption in `caption`, its box returned, at column `col` and
// row `row` of that frame.
QLineEdit* designResult(QWidget* frame, const char* labelName, QLabel*& caption, const QString& text,
                        const char* name, int col, int row);

// The read-only specific-heat box: grey, its text selectable.
void makeConstantBox(QLineEdit* box);

// The heat-source controls of a design window.
struct HeatSourceControls {
    QComboBox* source;          // Combo5, the heat source or medium
    QComboBox* reference;       // Combo7, reference heat values of the fuels
    QLineEdit* initialMedium;   // Text12, initial temperature of the hot-water medium
    QLabel* referenceCaption;   // Label18, above Combo7 or Text12
    QLineEdit* value;           // Text10, heat value, 3600 or final medium temperature
    QLabel* valueCaption;       // Label14
    QLineEdit* factor;          // Text6, efficiency % or heat-loss factor
    QLabel* factorCaption;      // Label12
    QLabel* consumptionCaption; // Label19
    QLineEdit* consumption;     // Text11, the consumption result
    QComboBox* steam;           // Combo8, steam enthalpies
};

// Presets the boxes and captions of the heat source now chosen; `timed` picks the timed window's
// caption of the consumption. The consumption shown is that of the source chosen before: it is emptied.
void applyHeatSourcePresets(const HeatSourceControls& c, bool timed);

// What a design box's number must be.
enum class Required { Number, NonZero, Positive };

// The number a design box holds (its text is `text`). An empty box is asked for ("请输入" and its
// name), a text that is no number or a value not allowed is refused with its name; the message is
// shown, the focus goes back to the box and nothing is given.
std::optional<double> designNumber(QWidget* window, QWidget* control, const QString& text, const QString& name,
                                   Required required = Required::Number);

// 定额换算 from a design window: shows the quota conversion with the window's cold-water
// temperature, hot-water temperature row and quota.
void showQuotaConversion(const QLineEdit* coldWater, const QComboBox* hotWater, const QLineEdit* quota);

// The caption of a label without its unit sign, to name its box in a message.
QString boxName(const QLabel* caption);

} // namespace qm::hotwater
