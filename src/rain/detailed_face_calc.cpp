#include "rain/detailed_face_window.h"

#include "common/flex_grid.h"
#include "common/form_registry.h"
#include "common/list_control.h"
#include "common/message_box.h"
#include "common/number_format.h"
#include "common/required_number.h"
#include "rain/hydraulic_table_window.h"
#include "rain/rain_tables.h"
#include "rain/segment_input_window.h"
#include "rain/segment_text_file.h"
#include "rain/storm_sewer_chain.h"
#include "storm/storm_service_window.h"

#include <QComboBox>
#include <QLineEdit>

using namespace qm;
using namespace qm::rain;

namespace {

// The segments of the segment grid: rows 1 up to the first row whose area cell is empty.
std::vector<SegmentTexts> listedSegments(const FlexGrid* grid) {
    std::vector<SegmentTexts> segments;
    for (int row = 1; row < Rows(grid) && !TextMatrix(grid, row, 2).isEmpty(); ++row)
        segments.push_back({TextMatrix(grid, row, 0), TextMatrix(grid, row, 1), TextMatrix(grid, row, 2),
                            TextMatrix(grid, row, 3)});
    return segments;
}

// The row of the segment grid that ends the list (the first whose area cell is empty), when it or a
// row after it still holds a value that the calculation will therefore leave out; else 0.
int rowEndingAListWithMore(const FlexGrid* grid) {
    int end = 1;
    while (end < Rows(grid) && !TextMatrix(grid, end, 2).isEmpty())
        ++end;
    for (int row = end; row < Rows(grid); ++row) {
        for (int col = 1; col <= 3; ++col) {
            if (!TextMatrix(grid, row, col).isEmpty())
                return end;
        }
    }
    return 0;
}

// Every row of the segment grid, listed or not, for the copy of the list.
std::vector<SegmentRowTexts> allSegmentRows(const FlexGrid* grid) {
    std::vector<SegmentRowTexts> rows;
    for (int row = 1; row < Rows(grid); ++row)
        rows.push_back({TextMatrix(grid, row, 1), TextMatrix(grid, row, 2), TextMatrix(grid, row, 3)});
    return rows;
}

// Puts the computed rows into the result grid; rows below them are emptied, so that nothing of a
// longer earlier run stays to be read, exported or overridden.
void writeTable(FlexGrid* grid, const std::vector<HydraulicTableRow>& rows) {
    const GridBatch batch(grid);
    const int last = static_cast<int>(rows.size());
    if (Rows(grid) < last + 1)
        setRows(grid, last + 1);
    for (int r = 1; r <= last; ++r) {
        for (int c = 0; c < kHydraulicColumns; ++c)
            setTextMatrix(grid, r, c, rows[r - 1][c]);
    }
    for (int r = last + 1; r < Rows(grid); ++r) {
        for (int c = 0; c < Cols(grid); ++c) {
            if (!TextMatrix(grid, r, c).isEmpty())
                setTextMatrix(grid, r, c, QString());
        }
    }
}

} // namespace

std::optional<ChainInputs> Form13b::designParameters() {
    if (!RequireInput(Text1, QStringLiteral("请输入重现期！")) ||
        !RequireInput(Text3, QStringLiteral("请输入地面集水时间！")))
        return std::nullopt;
    if (!RequireNumber(Text1, QStringLiteral("重现期不是有效的数字，请重新输入！")))
        return std::nullopt;
    const std::optional<double> inletTime = RequireNumber(Text3, QStringLiteral("地面集水时间不是有效的数字，请重新输入！"));
    if (!inletTime || !RequireInput(Text2, QStringLiteral("请输入折减系数！")))
        return std::nullopt;
    const std::optional<double> reduction = RequireNumber(Text2, QStringLiteral("折减系数不是有效的数字，请重新输入！"));
    if (!reduction)
        return std::nullopt;

    const int material = ListIndex(Combo5) == 0 ? 0 : 1;
    ChainInputs inputs;
    inputs.returnPeriod = Text1->text();
    inputs.inletTime = *inletTime;
    inputs.reduction = *reduction;
    inputs.material = material == 0 ? SewerMaterial::Concrete : SewerMaterial::Hdpe;
    inputs.roughness = ParseNumber(Text(Combo7)).value_or(0);
    for (int i = 0; i < ListCount(Combo1[material]); ++i)
        inputs.sizes << List(Combo1[material], i);
    return inputs;
}

IntensitySource Form13b::ownCityIntensity(RangeWarnings* warnings) {
    ensureOwnCity();
    Form13* storm = form<Form13>();
    if (!warnings)
        return [storm](const QString& P, const QString& t) { return storm->computeIntensity(P, t); };
    return [storm, warnings](const QString& P, const QString& t) {
        QString warning;
        const std::optional<double> q = storm->computeIntensity(P, t, &warning);
        warnings->add(warning);
        return q;
    };
}

// 计 算: the segment chain over the segments of the segment input window into the hydraulic table.
void Form13b::Command1_Click() {
    Text5->setText(QStringLiteral("0"));
    trans->setText(QStringLiteral("0"));

    Form13c* input = form<Form13c>();
    // The segment window comes forward with an empty input row and this face's Ψ.
    auto askForSegments = [this, input] {
        showSegmentWindow();
        input->Text1->setFocus(Qt::OtherFocusReason);
        input->Text3->setText(Text4->text());
        input->Text1->clear();
        input->Text2->clear();
    };
    if (TextMatrix(input->Grid1, 1, 1).isEmpty()) {
        askForSegments();
        return;
    }
    std::optional<ChainInputs> inputs = designParameters();
    if (!inputs)
        return;

    const std::vector<SegmentTexts> segments = listedSegments(input->Grid1);
    if (segments.empty()) {
        askForSegments();
        TitledMessageBox(input, QStringLiteral("管段%1没有汇水面积，请输入管段数据！").arg(TextMatrix(input->Grid1, 1, 0)));
        return;
    }
    if (const std::optional<QString> problem = segmentListProblem(segments)) {
        TitledMessageBox(this, *problem);
        return;
    }

    // The list ends at its first row without an area; a user whose list goes on below it is told so.
    if (const int end = rowEndingAListWithMore(input->Grid1); end > 1)
        TitledMessageBox(this, QStringLiteral("管段%1没有汇水面积，只计算到管段%2，其后的行未计算。")
                                   .arg(TextMatrix(input->Grid1, end, 0), TextMatrix(input->Grid1, end - 1, 0)));

    input->Hide();
    input->Text5->setText(QString::number(segments.size() - 1));
    QString error;
    if (!writeSegmentTextFile(segmentListCopyPath(), allSegmentRows(input->Grid1), &error))
        TitledMessageBox(this, QStringLiteral("管段数据未能写入文件“%1”：%2\n计算继续进行。").arg(segmentListCopyPath(), error));

    inputs->segments = segments;

    RangeWarnings warnings;
    const ChainResult result = walkSegmentChain(*inputs, ownCityIntensity(&warnings));
    switch (result.status) {
    case ChainResult::Status::Ok:
        break;
    case ChainResult::Status::NoIntensity:
        return; // the storm service has said why
    case ChainResult::Status::PipeTooSmall:
        TitledMessageBox(this, kAreaTooLarge);
        return;
    case ChainResult::Status::Overflow:
        TitledMessageBox(this, QStringLiteral("管段%1的数值过大，无法计算，请检查管段数据！")
                                   .arg(segments[result.failedSegment].label));
        return;
    }

    Text5->setText(result.flowTimeSum);
    trans->setText(result.cumulativeArea);
    Form13d* table = form<Form13d>();
    table->hideOverrideDialog();
    writeTable(table->Grid1, result.rows);
    table->Text20->setText(TextMatrix(table->Grid1, static_cast<int>(result.rows.size()), 4));
    table->Show();
    Hide();
    table->Text19->setText(result.totalLength);
    // Segments whose duration or return period lies outside the formula's range: said once, over the table.
    if (!warnings.isEmpty())
        TitledMessageBox(table, warnings.message());
}
