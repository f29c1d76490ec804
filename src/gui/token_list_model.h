#pragma once
// The preview's token list as a table for a view: place, key and text of each token.

#include <QAbstractTableModel>
#include <string>

namespace lexgen {

class TokenPreview;

class TokenListModel : public QAbstractTableModel {
 public:
  enum Column { kPlace, kKey, kText, kColumnCount };

  explicit TokenListModel(const TokenPreview& preview, QObject* parent = nullptr);

  /// Call after every scan: the rows become the preview's tokens of `sample`.
  void Reset(const std::string& sample);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  /// A token's text as the list shows it: every character as it is, control characters as
  /// their pictures (line feed ␊, tab ␉, ...); cut after 80 characters.
  static QString ShownText(std::string_view text);

 private:
  const TokenPreview& preview_;
  std::string sample_;
};

}  // namespace lexgen
