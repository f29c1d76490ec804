#pragma once
// The "Try" window: a sample typed, pasted or loaded is scanned on every edit with the
// definition named in the main window, each token coloured by its key, with a legend, a list
// of the tokens that follows the cursor, and the definition's messages with their places.

#include <QFileSystemWatcher>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <string>

#include "gui/file_dialog.h"
#include "preview/token_preview.h"

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QToolButton;
class QTreeView;

namespace lexgen {

class TokenHighlighter;
class TokenListModel;

class PreviewWindow : public QWidget {
 public:
  explicit PreviewWindow(QWidget* parent = nullptr);
  ~PreviewWindow() override;

  /// Follows a definition file: compiled now, and again whenever it changes on disk.
  void SetDefinitionFile(const QString& fileName);
  QString DefinitionFile() const { return definitionFile_; }
  /// Reads a sample file into the text pane (its bytes as Latin-1 characters). Returns false
  /// and says why in the message list when it cannot be read.
  bool LoadSample(const QString& fileName);
  /// Browses for a sample file and loads it.
  void OpenSample();

  /// The scan behind what the window shows.
  const TokenPreview& Preview() const { return preview_; }
  /// How many times the sample was scanned; tests wait on it.
  int ScanCount() const { return scanCount_; }

  QLabel* definitionLabel;     ///< the definition file followed
  QToolButton* openButton;     ///< "Open Sample..."
  QPlainTextEdit* sampleEdit;  ///< the sample
  QTreeView* tokenList;        ///< place, key and text of every token
  QListWidget* legend;         ///< every key in its colour
  QListWidget* messages;       ///< the definition's errors and warnings, and scan errors
  FileDialog sampleDialog;

 private:
  void Recompile();
  void Rescan(int position);
  void FillLegend();
  void FillMessages();
  void FollowCursor();
  void ShowTokenAt(const QModelIndex& index);
  void WatchDefinition();

  TokenPreview preview_;
  TokenListModel* model_ = nullptr;
  TokenHighlighter* highlighter_ = nullptr;
  QString definitionFile_;
  QString sampleName_;
  std::string sample_;
  int scanCount_ = 0;
  // The folder is watched too, to see a save that puts a new file in the definition's place;
  // only a change of the definition file itself (this stamp of it) is compiled again.
  QFileSystemWatcher watcher_;
  std::string definitionStamp_;
  QTimer recompileTimer_;
  bool followingList_ = false;
};

}  // namespace lexgen
