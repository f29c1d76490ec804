#include "gui/preview_window.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QSplitter>
#include <QTextBlock>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "gui/message_text.h"
#include "gui/token_highlighter.h"
#include "gui/token_list_model.h"
#include "gui/window_placement.h"

namespace lexgen {
namespace {

std::string Bytes(const QString& path) {
  return QFile::encodeName(path).toStdString();
}

// Tells one state of a file from another: a save changes its time or size, or puts another
// file in its place. Empty when there is no such file.
std::string FileStamp(const QString& path) {
  struct stat info {};
  if (path.isEmpty() || stat(Bytes(path).c_str(), &info) != 0) return {};
  return std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino) + ":" +
         std::to_string(info.st_size) + ":" + std::to_string(info.st_mtim.tv_sec) + "." +
         std::to_string(info.st_mtim.tv_nsec);
}

QIcon Swatch(Rgb colour) {
  QPixmap swatch(12, 12);
  swatch.fill(QColor(colour.red, colour.green, colour.blue));
  return QIcon(swatch);
}

}  // namespace

PreviewWindow::PreviewWindow(QWidget* parent)
    : QWidget(parent, Qt::Window),
      sampleDialog(FileDialog::Mode::Open, "", "",
                   "Pascal source (*.pas *.pp *.dpr *.inc)|*.pas;*.pp;*.dpr;*.inc|"
                   "All Files (*.*)|*.*",
                   "") {
  setWindowTitle("Try the definition");
  resize(900, 600);
  FitOnScreen(*this);

  definitionLabel = new QLabel(this);
  definitionLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
  openButton = new QToolButton(this);
  openButton->setText("Open Sample...");
  openButton->setToolTip("Load a sample file into the text pane");

  sampleEdit = new QPlainTextEdit(this);
  sampleEdit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  sampleEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
  sampleEdit->setPlaceholderText("Type, paste or open a sample here; it is scanned as you type.");

  model_ = new TokenListModel(preview_, this);
  tokenList = new QTreeView(this);
  tokenList->setModel(model_);
  tokenList->setRootIsDecorated(false);
  tokenList->setUniformRowHeights(true);  // a long sample has many rows
  tokenList->setAlternatingRowColors(true);
  tokenList->setSelectionBehavior(QAbstractItemView::SelectRows);
  tokenList->header()->setStretchLastSection(true);
  tokenList->setColumnWidth(TokenListModel::kPlace, 70);
  tokenList->setColumnWidth(TokenListModel::kKey, 110);

  // The keys side by side in rows, each as wide as its name, so that a legend of a few dozen
  // keys shows whole.
  legend = new QListWidget(this);
  legend->setSelectionMode(QAbstractItemView::NoSelection);
  legend->setFlow(QListView::LeftToRight);
  legend->setWrapping(true);
  legend->setResizeMode(QListView::Adjust);
  legend->setSpacing(2);
  messages = new QListWidget(this);
  messages->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  messages->setWordWrap(true);

  auto* side = new QSplitter(Qt::Vertical);
  side->addWidget(tokenList);
  side->addWidget(legend);
  side->setStretchFactor(0, 3);
  side->setStretchFactor(1, 1);
  auto* panes = new QSplitter(Qt::Horizontal);
  panes->addWidget(sampleEdit);
  panes->addWidget(side);
  panes->setStretchFactor(0, 3);
  panes->setStretchFactor(1, 2);
  auto* all = new QSplitter(Qt::Vertical);
  all->addWidget(panes);
  all->addWidget(messages);
  all->setStretchFactor(0, 5);
  all->setStretchFactor(1, 1);

  auto* top = new QHBoxLayout;
  top->addWidget(definitionLabel, 1);
  top->addWidget(openButton);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(all, 1);

  // note [scan before colouring]
  // The highlighter recolours the blocks that an edit touched as soon as the document says
  // so. The sample must be scanned before that, so the scan is connected to the document
  // first: slots run in the order they were connected.
  connect(sampleEdit->document(), &QTextDocument::contentsChange, this,
          [this](int position, int, int) { Rescan(position); });
  highlighter_ = new TokenHighlighter(preview_, sampleEdit->document());

  connect(sampleEdit, &QPlainTextEdit::cursorPositionChanged, this, [this] { FollowCursor(); });
  connect(tokenList->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) { ShowTokenAt(current); });
  connect(openButton, &QToolButton::clicked, this, [this] { OpenSample(); });
  connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this,
          &QWidget::close);

  // Editors save by writing the file or by replacing it; both are seen here. A short delay
  // lets a save finish before the file is read.
  recompileTimer_.setSingleShot(true);
  recompileTimer_.setInterval(100);
  connect(&recompileTimer_, &QTimer::timeout, this, [this] { Recompile(); });
  connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this] { recompileTimer_.start(); });
  // Other files of the folder (a build writing beside the definition) change nothing here.
  connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] {
    if (FileStamp(definitionFile_) != definitionStamp_) recompileTimer_.start();
  });

  SetDefinitionFile(QString());
}

PreviewWindow::~PreviewWindow() = default;

void PreviewWindow::SetDefinitionFile(const QString& fileName) {
  if (!watcher_.files().isEmpty()) watcher_.removePaths(watcher_.files());
  if (!watcher_.directories().isEmpty()) watcher_.removePaths(watcher_.directories());
  definitionFile_ = fileName;
  WatchDefinition();
  Recompile();
}

void PreviewWindow::WatchDefinition() {
  if (definitionFile_.isEmpty()) return;
  const QFileInfo info(definitionFile_);
  if (info.exists() && !watcher_.files().contains(info.filePath())) {
    watcher_.addPath(info.filePath());
  }
  if (info.absoluteDir().exists() && watcher_.directories().isEmpty()) {
    watcher_.addPath(info.absolutePath());
  }
}

void PreviewWindow::Recompile() {
  if (definitionFile_.isEmpty()) {
    preview_.ClearDefinition();
    definitionLabel->setText("No definition file: type or browse for one in the main window.");
  } else {
    definitionStamp_ = FileStamp(definitionFile_);
    preview_.LoadDefinition(Bytes(definitionFile_));
    definitionLabel->setText("Definition: " + QDir::toNativeSeparators(definitionFile_));
  }
  // A file replaced by a save is no longer watched under its name.
  WatchDefinition();
  FillLegend();
  Rescan(0);
  highlighter_->rehighlight();
}

void PreviewWindow::Rescan(int position) {
  const std::vector<PreviewToken> before = preview_.Tokens();
  // Every UTF-16 unit becomes one byte, so offsets are document positions; characters
  // beyond Latin-1 are scanned as '?'.
  sample_ = sampleEdit->toPlainText().toLatin1().toStdString();
  preview_.Scan(sample_, Bytes(sampleName_));
  ++scanCount_;
  model_->Reset(sample_);
  FillMessages();

  // A token before the edit may have changed too (a comment closed further down, say);
  // the highlighter starts at the edited block, so the blocks from that token on are done
  // here.
  const auto& after = preview_.Tokens();
  size_t same = 0;
  while (same < before.size() && same < after.size() && before[same].end <= position &&
         before[same].start == after[same].start && before[same].end == after[same].end &&
         before[same].key == after[same].key) {
    ++same;
  }
  if (same < after.size() && after[same].start < position) {
    QTextDocument* document = sampleEdit->document();
    const QTextBlock last = document->findBlock(position);
    for (QTextBlock block = document->findBlock(after[same].start);
         block.isValid() && block.blockNumber() < last.blockNumber(); block = block.next()) {
      highlighter_->rehighlightBlock(block);
    }
  }
  FollowCursor();
}

void PreviewWindow::FillLegend() {
  legend->clear();
  const auto& names = preview_.KeyNames();
  for (size_t key = 0; key < names.size(); ++key) {
    const QString name = QString::fromStdString(names[key]);
    auto* item = new QListWidgetItem(Swatch(TokenPreview::KeyColour(static_cast<uint8_t>(key))),
                                     name, legend);
    const Rgb c = TokenPreview::KeyColour(static_cast<uint8_t>(key));
    item->setForeground(QColor(c.red, c.green, c.blue));
    if (key == 0) item->setToolTip("text that no token matches");
  }
}

void PreviewWindow::FillMessages() {
  messages->clear();
  auto add = [this](const PreviewMessage& m) {
    auto* item = new QListWidgetItem(MessageText(m.severity, m.where, m.text), messages);
    item->setForeground(m.severity == Severity::kError ? QColor(170, 0, 0) : QColor(140, 90, 0));
  };
  for (const PreviewMessage& m : preview_.DefinitionMessages()) add(m);
  if (preview_.ScanError()) add(*preview_.ScanError());
}

void PreviewWindow::FollowCursor() {
  if (followingList_) return;
  const int index = preview_.TokenAt(sampleEdit->textCursor().position());
  followingList_ = true;
  if (index < 0) {
    tokenList->clearSelection();
  } else {
    const QModelIndex row = model_->index(index, 0);
    tokenList->setCurrentIndex(row);
    tokenList->scrollTo(row);
  }
  followingList_ = false;
}

// A row chosen in the list puts the cursor on its token.
void PreviewWindow::ShowTokenAt(const QModelIndex& index) {
  if (followingList_ || !index.isValid()) return;
  const auto row = static_cast<size_t>(index.row());
  if (row >= preview_.Tokens().size()) return;
  followingList_ = true;
  QTextCursor cursor = sampleEdit->textCursor();
  cursor.setPosition(preview_.Tokens()[row].start);
  sampleEdit->setTextCursor(cursor);
  sampleEdit->ensureCursorVisible();
  followingList_ = false;
}

bool PreviewWindow::LoadSample(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    messages->addItem("Cannot open the sample file " + fileName + ": " + file.errorString());
    return false;
  }
  // CR LF and CR become the editor's line ends; every other byte is one character.
  QString text = QString::fromLatin1(file.readAll());
  text.replace("\r\n", "\n");
  text.replace('\r', '\n');
  sampleName_ = fileName;
  sampleEdit->setPlainText(text);
  setWindowTitle("Try the definition - " + QFileInfo(fileName).fileName());
  return true;
}

void PreviewWindow::OpenSample() {
  if (sampleDialog.Execute(this)) LoadSample(sampleDialog.fileName);
}

}  // namespace lexgen
