#include "workbooks/record_stream.h"

#include <QStringDecoder>

namespace qm::biff {

namespace {

// The encoding of a Windows code page (936 is GBK, which GB18030 extends); 1252 for the ASCII and Unicode
// code pages (which say nothing of narrow texts) and any this system does not know.
QByteArray encodingName(quint16 codePage) {
    switch (codePage) {
    case 936: return "GB18030";
    case 932: return "Shift_JIS";
    case 949: return "windows-949";
    case 950: return "Big5";
    case 10000:
    case 32768: return "macintosh";
    default: break;
    }
    if (codePage >= 437 && codePage <= 869)
        return "IBM" + QByteArray::number(codePage);
    if (codePage >= 874 && codePage <= 1258 && codePage != 1200)
        return "windows-" + QByteArray::number(codePage);
    return "windows-1252";
}

// A record as the messages name it: its name in the format's documentation, where one is known, and its
// type in hexadecimal.
QString recordName(quint16 type) {
    const char* name = nullptr;
    switch (type) {
    case Blank2: case Blank: name = "BLANK"; break;
    case Integer2: name = "INTEGER"; break;
    case Number2: case Number: name = "NUMBER"; break;
    case Label2: case Label: name = "LABEL"; break;
    case BoolErr2: case BoolErr: name = "BOOLERR"; break;
    case Formula: case Formula3: case Formula4: name = "FORMULA"; break;
    case String2: case String: name = "STRING"; break;
    case Bof2: case Bof3: case Bof4: case Bof: name = "BOF"; break;
    case Eof: name = "EOF"; break;
    case FilePass: name = "FILEPASS"; break;
    case Continue: name = "CONTINUE"; break;
    case CodePage: name = "CODEPAGE"; break;
    case BoundSheet: name = "SHEET"; break;
    case MulRk: name = "MULRK"; break;
    case MulBlank: name = "MULBLANK"; break;
    case RString: name = "RSTRING"; break;
    case Sst: name = "SST"; break;
    case LabelSst: name = "LABELSST"; break;
    case Array: name = "ARRAY"; break;
    case Table: name = "TABLE"; break;
    case Rk: name = "RK"; break;
    case SharedFormula: name = "SHAREDFMLA"; break;
    default: break;
    }
    const QString hex = QStringLiteral("0x") + QString::number(type, 16).toUpper().rightJustified(4, u'0');
    // A Latin name stands apart from the Chinese before it by a space.
    return name ? QStringLiteral(" %1 记录（%2）").arg(QLatin1String(name), hex) : QStringLiteral("记录（类型 %1）").arg(hex);
}

} // namespace

QString recordAt(quint16 type, qsizetype offset) {
    return QStringLiteral("第 %1 字节处的%2").arg(offset).arg(recordName(type));
}

QString cutRecord(const QByteArray& stream, qsizetype offset) {
    if (offset + 4 > stream.size())
        return damagedWorkbook(QStringLiteral("第 %1 字节处的记录头超出工作簿数据流的末尾").arg(offset));
    return damagedWorkbook(recordAt(qFromLittleEndian<quint16>(stream.constData() + offset), offset) +
                           QStringLiteral("超出工作簿数据流的末尾"));
}

QString excel97TextInBiff5(quint16 versionField, quint16 type, qsizetype offset, const QString& what) {
    return damagedWorkbook(recordAt(Bof, 0) +
                           QStringLiteral("给出的版本 0x%1 是 Excel 5 或 95 的，而")
                               .arg(QString::number(versionField, 16).toUpper().rightJustified(4, u'0')) +
                           recordAt(type, offset) + QStringLiteral("中") + what + QStringLiteral("是 Excel 97 至 2003 的格式"));
}

QString codePageText(const QByteArray& bytes, quint16 codePage) {
    QStringDecoder decoder(encodingName(codePage).constData());
    if (!decoder.isValid())
        decoder = QStringDecoder("windows-1252");
    return decoder.isValid() ? decoder.decode(bytes) : QString::fromLatin1(bytes);
}

} // namespace qm::biff
