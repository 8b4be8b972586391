/*
 * Builds the catalogue window as two group boxes of combo lists, one for water supply and one for
 * drainage, filled from the catalogue functions. Choosing a material by its text refills that
 * half's size lists in row order, so the same position in the label, inner-diameter and
 * outer-diameter lists describes one pipe size. Choosing a water-supply size moves both diameter
 * lists to that position. copyWaterSizes lets other windows drive this form and copy out the
 * water-supply labels and inner diameters.
 */
#include "pipes/pipe_catalogue_window.h"

#include "common/controls.h"
#include "common/list_control.h"
#include "common/twips.h"
#include "pipes/pipe_catalogue.h"

namespace {

// Every caption sits at x 240 and measures 2400 by 255 in the layout units qm::label takes; only
// the vertical position varies.
QLabel* makeLabel(QWidget* parent, const char* name, const QString& caption, int top) {
    return qm::label(parent, name, caption, 240, top, 2400, 255);
}

QComboBox* makeList(QWidget* parent, const char* name, int top) {
    return qm::list(parent, name, 240, top, 2880);
}

} // namespace

Pipe::Pipe() : FormBase(QStringLiteral("Pipe"), QStringLiteral("管道数据"), 3600, 5400) {

    Frame1 = qm::frame(client(), "Frame1", QStringLiteral("给水管道"), 120, 60, 3360, 2880);
    Label1 = makeLabel(Frame1, "Label1", QStringLiteral("请选择管材"), 300);
    Combo1 = makeList(Frame1, "Combo1", 570);
    Label2 = makeLabel(Frame1, "Label2", QStringLiteral("请选择管径"), 960);
    Combo2 = makeList(Frame1, "Combo2", 1230);
    Label3 = makeLabel(Frame1, "Label3", QStringLiteral("管道内径"), 1620);
    Combo3 = makeList(Frame1, "Combo3", 1890);
    Label7 = makeLabel(Frame1, "Label7", QStringLiteral("管道外径"), 2220);
    Combo7 = makeList(Frame1, "Combo7", 2490);

    Frame2 = qm::frame(client(), "Frame2", QStringLiteral("排水管道"), 120, 3000, 3360, 2340);
    Label4 = makeLabel(Frame2, "Label4", QStringLiteral("请选择管材"), 300);
    Combo4 = makeList(Frame2, "Combo4", 570);
    Label5 = makeLabel(Frame2, "Label5", QStringLiteral("请选择管径"), 960);
    Combo5 = makeList(Frame2, "Combo5", 1230);
    Label6 = makeLabel(Frame2, "Label6", QStringLiteral("管道内径"), 1620);
    Combo6 = makeList(Frame2, "Combo6", 1890);

    // Only these three lists react to a change of selection. The other lists change only through
    // the handlers below.
    connect(Combo1, &QComboBox::currentIndexChanged, this, &Pipe::Combo1_Click);
    connect(Combo2, &QComboBox::currentIndexChanged, this, &Pipe::Combo2_Click);
    connect(Combo4, &QComboBox::currentIndexChanged, this, &Pipe::Combo4_Click);
}

// Fills the two material lists; no list gets a selection and the caption stays the design caption.
void Pipe::Form_Load() {
    qm::Fill(Combo1, qm::WaterPipeMaterials());
    qm::Fill(Combo4, qm::DrainPipeMaterials());
}

// The size lists are emptied first, so a name that matches no material leaves them empty.
void Pipe::Combo1_Click() {
    qm::Clear(Combo2);
    qm::Clear(Combo3);
    qm::Clear(Combo7);
    // Looks the material up by its text, not by Combo1's position, so the lists refill only for a
    // name the catalogue holds.
    const int material = qm::waterPipeMaterialIndex(qm::Text(Combo1));
    if (material < 0)
        return;
    qm::Fill(Combo2, qm::waterPipeSizeLabels(material));
    qm::Fill(Combo3, qm::waterPipeInnerDiameters(material));
    qm::Fill(Combo7, qm::waterPipeOuterDiameters(material));
}

void Pipe::Combo2_Click() {
    // Combo3 and Combo7 hold one entry per entry of Combo2, so the same position picks the inner
    // and outer diameter of the chosen size.
    qm::setListIndex(Combo3, qm::ListIndex(Combo2));
    qm::setListIndex(Combo7, qm::ListIndex(Combo2));
}

// Unlike the water-supply half, the drainage lists keep their rows when the name matches nothing.
void Pipe::Combo4_Click() {
    const int material = qm::drainPipeMaterialIndex(qm::Text(Combo4));
    if (material < 0)
        return;
    qm::Fill(Combo5, qm::drainPipeSizes(material));
    qm::Fill(Combo6, qm::drainPipeInnerDiameters(material));
}

void Pipe::copyWaterSizes(int material, QComboBox* sizes, QComboBox* innerDiameters) {
    // Selecting the material here runs Combo1_Click through the constructor's connection whenever
    // the index changes, which refills Combo2 and Combo3 before they are copied.
    qm::setListIndex(Combo1, material);
    qm::Clear(sizes);
    qm::Clear(innerDiameters);
    // Combo2 and Combo3 are parallel, so Combo2's count bounds both. The caller's lists receive
    // their entries in catalogue row order.
    for (int i = 0; i < qm::ListCount(Combo2); ++i) {
        qm::AddItem(sizes, qm::List(Combo2, i));
        qm::AddItem(innerDiameters, qm::List(Combo3, i));
    }
}
