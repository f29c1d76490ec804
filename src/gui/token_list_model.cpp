#include "gui/token_list_model.h"

#include <QBrush>
#include <QColor>

#include "preview/token_preview.h"

namespace lexgen {

TokenListModel::TokenListModel(const TokenPreview& preview, QObject* parent)
    : QAbstractTableModel(parent), preview_(preview) {}

void TokenListModel::Reset(const std::string& sample) {
  beginResetModel();
  sample_ = sample;
  endResetModel();
}

int TokenListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(preview_.Tokens().size());
}

int TokenListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumnCount;
}

QVariant TokenListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const PreviewToken& token = preview_.Tokens()[static_cast<size_t>(index.row())];
  if (role == Qt::DisplayRole) {
    switch (index.column()) {
      case kPlace:
        return QString("%1:%2").arg(token.line).arg(token.col);
      case kKey:
        return QString::fromStdString(preview_.KeyName(token.key));
      case kText: {
        const auto start = static_cast<size_t>(token.start);
        if (start >= sample_.size()) return QString();
        return ShownText(
            std::string_view(sample_).substr(start, static_cast<size_t>(token.end - token.start)));
      }
      default:
        return {};
    }
  }
  if (role == Qt::ForegroundRole && index.column() == kKey) {
    const Rgb c = TokenPreview::KeyColour(token.key);
    return QBrush(QColor(c.red, c.green, c.blue));
  }
  return {};
}

QVariant TokenListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case kPlace:
      return QString("Line:Col");
    case kKey:
      return QString("Key");
    case kText:
      return QString("Text");
    default:
      return {};
  }
}

QString TokenListModel::ShownText(std::string_view text) {
  // A character stands for itself, so that a backslash or a quote reads as in the sample;
  // a control character, which would not show, is drawn as its picture (U+2400 + code, and
  // U+2421 for DEL), as editors that show white space do.
  constexpr size_t kLongest = 80;
  QString shown;
  for (size_t i = 0; i < text.size() && i < kLongest; ++i) {
    const auto c = static_cast<uint8_t>(text[i]);
    if (c < 32) {
      shown += QChar(0x2400 + c);
    } else if (c == 127) {
      shown += QChar(0x2421);
    } else {
      shown += QChar(c);  // the sample's bytes are Latin-1 characters
    }
  }
  if (text.size() > kLongest) shown += QChar(0x2026);
  return shown;
}

}  // namespace lexgen
