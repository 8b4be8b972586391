#pragma once

#include "common/controls.h"
#include "common/list_control.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

// The common arrangement of the infiltration and reuse windows: an input frame and a result frame of
// rows of three columns, each a caption over its control; positions in twips.
namespace qm::rain::volume_layout {

constexpr int kWidth = 6720;
constexpr int kFrameLeft = 120;
constexpr int kFrameWidth = 6480;
constexpr int kInputLeft[] = {120, 3120, 4800};
constexpr int kInputWidth[] = {2880, 1560, 1560};
// The first row's province list is narrow (province names are short), leaving its city list room for
// the longest zone names ("II区(P≤10，120<T≤360Min)"); it ends where the second column ends.
constexpr int kCityRowLeft[] = {120, 1680};
constexpr int kCityRowWidth[] = {1440, 3000};
constexpr int kRowPitch = 660;
constexpr int kFirstRow = 270;
constexpr int kResultLeft[] = {120, 2240, 4360};
constexpr int kResultWidth = 2000;
constexpr int kCaptionHeight = 255;
constexpr int kBoxOffset = 255;
constexpr int kBoxHeight = 315;

// The height of a frame of `rows` rows.
constexpr int frameHeight(int rows) {
    return kFirstRow + (rows - 1) * kRowPitch + kBoxOffset + kBoxHeight + 150;
}

inline int rowTop(int row) {
    return kFirstRow + row * kRowPitch;
}

inline QLabel* inputCaption(QWidget* frame, const char* name, const QString& caption, int col, int row) {
    return label(frame, name, caption, kInputLeft[col], rowTop(row), kInputWidth[col], kCaptionHeight);
}

template <class T>
T* inputControl(T* control, const char* name, int col, int row) {
    return made(control, name, kInputLeft[col], rowTop(row) + kBoxOffset, kInputWidth[col], kBoxHeight);
}

// The province (col 0) and city (col 1) captions and lists of the first row.
inline QLabel* cityRowCaption(QWidget* frame, const char* name, const QString& caption, int col) {
    return label(frame, name, caption, kCityRowLeft[col], rowTop(0), kCityRowWidth[col], kCaptionHeight);
}

inline QComboBox* cityRowList(QWidget* frame, const char* name, int col) {
    return made(new QComboBox(frame), name, kCityRowLeft[col], rowTop(0) + kBoxOffset, kCityRowWidth[col], kBoxHeight);
}

inline QLabel* resultCaption(QWidget* frame, const char* name, const QString& caption, int col, int row) {
    return label(frame, name, caption, kResultLeft[col], rowTop(row), kResultWidth, kCaptionHeight);
}

// A read-only result box, empty at the start.
inline QLineEdit* resultBox(QWidget* frame, const char* name, int col, int row) {
    QLineEdit* result =
        box(frame, name, QString(), kResultLeft[col], rowTop(row) + kBoxOffset, kResultWidth, kBoxHeight);
    result->setReadOnly(true);
    return result;
}

// Selects `row` in a one-line combo and shows that row's text, also over a value typed before.
inline void showRow(QComboBox* combo, int row) {
    setListIndex(combo, row);
    combo->setEditText(List(combo, row));
}

// The chosen site type shows its volumetric and flow runoff coefficients; no choice changes nothing.
inline void showSiteCoefficients(const QComboBox* site, QComboBox* volumetric, QComboBox* flow) {
    const int row = ListIndex(site);
    if (row < 0)
        return;
    showRow(volumetric, row);
    showRow(flow, row);
}

} // namespace qm::rain::volume_layout
