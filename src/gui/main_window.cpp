#include "gui/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QPixmap>
#include <QSettings>
#include <QToolButton>
#include <filesystem>
#include <memory>
#include <optional>

#include "base/run_error.h"
#include "controls/check_glyph.h"
#include "controls/glyph_check_box.h"
#include "controls/glyph_panel.h"
#include "driver/generation_options.h"
#include "gui/fitted_text.h"
#include "gui/help_window.h"
#include "gui/message_text.h"
#include "gui/preview_window.h"
#include "gui/settings_file.h"
#include "gui/window_placement.h"

namespace lexgen {
namespace {

constexpr const char* kCaption = "Generator of Lexical Analyzers";
constexpr const char* kHelpFileName = "lexgen-help.html";
constexpr int kRecentFileCount = 6;

std::string Bytes(const QString& path) {
  return QFile::encodeName(path).toStdString();
}

// The help document lies where the template does: beside the start directory's template, or
// installed with the program.
QString LocateHelpFile(const std::string& startDirectory) {
  std::vector<QString> candidates;
  for (const std::string& templateFile : TemplateCandidates(startDirectory)) {
    const std::filesystem::path help =
        std::filesystem::path(templateFile).replace_filename(kHelpFileName);
    candidates.push_back(QFile::decodeName(help.string().c_str()));
  }
  for (const QString& candidate : candidates) {
    if (QFileInfo(candidate).isFile()) return candidate;
  }
  return candidates.front();
}

// A file a person may drop on the window: a definition or a unit, by its extension.
enum class DroppedKind { kOther, kDefinition, kUnit };

DroppedKind KindOf(const QUrl& url) {
  if (!url.isLocalFile()) return DroppedKind::kOther;
  const QString suffix = QFileInfo(url.toLocalFile()).suffix().toLower();
  if (suffix == "ldf") return DroppedKind::kDefinition;
  if (suffix == "pas") return DroppedKind::kUnit;
  return DroppedKind::kOther;
}

// The picture for the screen's density: drawn at twice the size for screens at scale 2 and
// above, so it is not blown up there.
QPixmap BackgroundPicture(qreal ratio) {
  if (ratio > 1.0) {
    QPixmap fine(":/lexgen/app/background@2x.png");
    if (!fine.isNull()) {
      fine.setDevicePixelRatio(2.0);
      return fine;
    }
  }
  return QPixmap(":/lexgen/app/background.png");
}

}  // namespace

MainWindow::MainWindow(QWidget* parent)
    : QWidget(parent),
      definitionDialog(FileDialog::Mode::Open, "ldf", "delphi.ldf",
                       "Lexical Definition (*.ldf)|*.ldf|All Files (*.*)|*.*", "d:\\lex"),
      unitDialog(FileDialog::Mode::Save, "pas", "Pokus.pas",
                 "Delphi unit (*.pas)|*.pas|Text File (*.txt)|*.txt|All Files (*.*)|*.*",
                 "d:\\lex") {
  setWindowTitle(kCaption);
  setWindowIcon(QIcon(":/lexgen/app/lexgen.png"));
  move(300, 261);  // then fitted on the screen, see FitOnScreen
  resize(403, 290);

  // "MS Sans Serif" 8 point where it exists, else a sans serif of about its width.
  QFont font;
  font.setFamilies({"MS Sans Serif", "Microsoft Sans Serif", "Arial", "Liberation Sans",
                    "DejaVu Sans Condensed"});
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(11);
  setFont(font);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, colours.color(QPalette::Button));
  colours.setColor(QPalette::WindowText, Qt::darkBlue);
  colours.setColor(QPalette::ButtonText, Qt::darkBlue);
  setPalette(colours);

  // Created bottom to top: the picture under everything, the panel under its check boxes.
  background = new QLabel(this);
  background->setPixmap(BackgroundPicture(devicePixelRatioF()));
  background->setScaledContents(true);
  background->setGeometry(rect());

  auto label = [this](const char* text, int x, int y, int w, int h) {
    auto* l = new QLabel(text, this);
    // Sized like the text, as an auto-sizing label is, and never narrower than laid out.
    l->setGeometry(x, y, std::max(w, l->sizeHint().width()), h);
    return l;
  };
  auto edit = [this](int x, int y) {
    auto* e = new QLineEdit(this);
    e->setGeometry(x, y, 0, 21);
    return e;
  };
  auto speedButton = [this](const char* text, int x, int y, int w) {
    auto* b = new QToolButton(this);
    b->setGeometry(x, y, w, 20);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    if (*text != '\0') {
      b->setText(text);
      b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    } else {
      b->setIcon(QIcon(":/lexgen/app/page.png"));  // with its @2x drawing for fine screens
      b->setIconSize(QSize(16, 16));
    }
    return b;
  };

  definitionFileLabel = label("Definition File:", 5, 5, 66, 13);
  definitionFileEdit = edit(5, 19);
  definitionFileEdit->resize(227, 21);
  browseDefinitionButton = speedButton("", 235, 20, 20);
  componentNameLabel = label("Component name:", 262, 5, 86, 13);
  componentNameEdit = edit(263, 19);
  componentNameEdit->resize(133, 21);
  unitFileLabel = label("Unit file name:", 5, 49, 67, 13);
  unitFileEdit = edit(5, 63);
  unitFileEdit->resize(227, 21);
  browseUnitButton = speedButton("", 235, 64, 20);
  palettePageLabel = label("Palette Page:", 262, 49, 64, 13);
  palettePageEdit = edit(263, 63);
  palettePageEdit->resize(133, 21);
  setTabOrder(definitionFileEdit, componentNameEdit);
  setTabOrder(componentNameEdit, unitFileEdit);
  setTabOrder(unitFileEdit, palettePageEdit);

  auto checkBox = [this](const char* caption, int x, int y, int w, bool enabled) {
    auto* box = new GlyphCheckBox(this);
    box->setGeometry(x, y, w, 20);
    box->SetCaption(caption);
    box->SetStripSource(CheckGlyphStrip);  // sharp at the screen's scale
    box->setEnabled(enabled);
    return box;
  };
  includeLabel = label("Include:", 5, 98, 38, 13);
  optionsPanel = new GlyphPanel(this);
  optionsPanel->setGeometry(5, 112, 393, 103);
  optionsPanel->SetCaption("    ");
  optionsPanel->SetBevelInner(PanelBevel::kLowered);
  optionsPanel->SetBevelOuter(PanelBevel::kRaised);
  // One box per option, above the panel (made after it); see note [options].
  for (const GenerationOption& option : GenerationOptions()) {
    GlyphCheckBox* box = nullptr;
    if (option.place.width > 0) {
      const std::string caption(option.caption);
      box = checkBox(caption.c_str(), option.place.x, option.place.y, option.place.width,
                     !option.boxFollowsList);
    }
    optionBoxes_.push_back(box);
  }
  for (GlyphCheckBox* box : findChildren<GlyphCheckBox*>()) box->PrepareImage();

  helpButton = speedButton("Help", 5, 221, 60);
  // The free space of the button row takes "Try".
  tryButton = speedButton("Try", 71, 221, 40);
  tryButton->setToolTip("Try the definition on a sample: every token coloured by its key");
  executeButton = speedButton("Execute", 273, 221, 60);
  exitButton = speedButton("Exit", 339, 221, 60);
  // What the last run did, under the buttons across the window: the file written, and the
  // notes of the run (three lines hold a note such as why the unit has no state table).
  statusLabel = new QLabel(this);
  statusLabel->setGeometry(5, 245, 393, 42);
  statusLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  statusLabel->setTextFormat(Qt::PlainText);  // broken into lines by FitText

  recentMenu_ = new QMenu(this);
  browseDefinitionButton->setToolTip("Browse for the definition file (right-click: recent files)");
  browseDefinitionButton->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(browseDefinitionButton, &QToolButton::customContextMenuRequested, this,
          [this](const QPoint& at) {
            if (!recentFiles_.isEmpty())
              recentMenu_->popup(browseDefinitionButton->mapToGlobal(at));
          });
  browseUnitButton->setToolTip("Browse for the unit file");
  setAcceptDrops(true);

  connect(browseDefinitionButton, &QToolButton::clicked, this, [this] { BrowseDefinitionFile(); });
  connect(browseUnitButton, &QToolButton::clicked, this, [this] { BrowseUnitFile(); });
  connect(executeButton, &QToolButton::clicked, this, [this] { Execute(); });
  connect(helpButton, &QToolButton::clicked, this, [this] { ShowHelp(); });
  connect(tryButton, &QToolButton::clicked, this, [this] { ShowPreview(); });
  // Enter in any box runs Execute.
  for (QLineEdit* box : {definitionFileEdit, componentNameEdit, unitFileEdit, palettePageEdit}) {
    connect(box, &QLineEdit::returnPressed, this, [this] { Execute(); });
  }
  connect(definitionFileEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (previewWindow != nullptr) previewWindow->SetDefinitionFile(text);
  });
  connect(exitButton, &QToolButton::clicked, this, [this] { Exit(); });
  OptionBox(&GeneratorSettings::convertList)->onClick = [this](GlyphControl*) {
    EnableListOptions();
  };
  OptionBox(&GeneratorSettings::createComponent)->onClick = [this](GlyphControl*) {
    EnableComponentBoxes();
  };

  showMessageBox = [this](QMessageBox::Icon icon, const QString& text) {
    QMessageBox box(icon, icon == QMessageBox::Critical ? "Error" : "Warning", text,
                    QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);
    // A fixed pitch keeps the caret under its column.
    box.setStyleSheet("QLabel#qt_msgbox_label { font-family: monospace; }");
    box.exec();
  };
  startDirectory = StartDirectory();
  helpFile = LocateHelpFile(startDirectory);
  RestoreSettings();
  FitOnScreen(*this);
}

MainWindow::~MainWindow() = default;

GeneratorSettings MainWindow::CollectSettings() const {
  GeneratorSettings s;
  // The file compiled is the one the box names, and the unit is named after the file it is
  // saved as, so what the window shows is what the run uses.
  s.definitionFileName = Bytes(definitionFileEdit->text());
  s.unitFileName = Bytes(unitFileEdit->text());
  s.unitNamePath = s.unitFileName;
  s.componentName = componentNameEdit->text().toStdString();
  s.palettePage = palettePageEdit->text().toStdString();
  s.contactNote = ContactNoteFor(s.definitionFileName);
  s.startDirectory = startDirectory;
  // Disabled boxes count as they are checked.
  for (size_t i = 0; i < optionBoxes_.size(); ++i) {
    if (optionBoxes_[i] != nullptr) s.*GenerationOptions()[i].setting = optionBoxes_[i]->Checked();
  }
  return s;
}

// The dialog opens at the file the box names; only a confirmed choice changes the box, so
// Cancel never loses what was typed.
void MainWindow::BrowseDefinitionFile() {
  if (!definitionFileEdit->text().isEmpty()) definitionDialog.fileName = definitionFileEdit->text();
  if (definitionDialog.Execute(this)) OpenFiles(definitionDialog.fileName);
}

void MainWindow::BrowseUnitFile() {
  if (!unitFileEdit->text().isEmpty()) unitDialog.fileName = unitFileEdit->text();
  if (unitDialog.Execute(this)) unitFileEdit->setText(unitDialog.fileName);
}

void MainWindow::OpenFiles(const QString& definitionFile, const QString& unitFile) {
  if (!definitionFile.isEmpty()) {
    definitionFileEdit->setText(definitionFile);
    AddRecentFile(definitionFile);
  }
  if (!unitFile.isEmpty()) unitFileEdit->setText(unitFile);
}

void MainWindow::Execute() {
  SetStatusText(QString());
  const GeneratorSettings settings = CollectSettings();
  CollectingDiagnostics collected;
  std::optional<GenerationSummary> summary;
  try {
    summary = RunGeneration(settings, collected);
  } catch (const RunError& error) {
    ReportRunError(collected, error);  // errors already reported only end the run
  } catch (const std::exception& error) {
    collected.Report(Severity::kError, SourceLocation{}, error.what());
  }

  // Every error and warning of the run in one box at the end: errors first, then warnings.
  // Notes that stand alone go to the status row: they need no answer.
  const RunMessages sorted = SortRunMessages(collected.messages);
  if (!sorted.errors.isEmpty()) {
    const ErrorConcern concern = ConcernOf(sorted.firstError->where, sorted.firstError->text);
    ShowBox(QMessageBox::Critical, (sorted.errors + sorted.warnings + sorted.notes).join("\n") +
                                       "\n\n" + WhatToDo(concern));
    FocusBoxOf(concern);
  } else if (!sorted.warnings.isEmpty()) {
    ShowBox(QMessageBox::Warning, sorted.warnings.join("\n"));
  }
  if (summary && sorted.errors.isEmpty()) {
    const QLocale numbers(QLocale::English);
    QStringList status{QString("Wrote %1: %2 keys, %3 cells")
                           .arg(QFileInfo(unitFileEdit->text()).fileName(),
                                numbers.toString(static_cast<qulonglong>(summary->keyCount)),
                                numbers.toString(static_cast<qulonglong>(summary->cellCount)))};
    SetStatusText((status + sorted.notes).join("\n"));
    AddRecentFile(definitionFileEdit->text());
  }
  SaveSettings();
}

void MainWindow::ShowPreview() {
  if (previewWindow == nullptr) {
    previewWindow = new PreviewWindow(this);
    PlaceOver(*previewWindow, *this);
  }
  previewWindow->SetDefinitionFile(definitionFileEdit->text());
  previewWindow->show();
  previewWindow->raise();
  previewWindow->activateWindow();
}

void MainWindow::ShowHelp() {
  if (helpWindow == nullptr) {
    helpWindow = new HelpWindow(this);
    PlaceOver(*helpWindow, *this);
  }
  helpWindow->ShowContents(helpFile);
}

void MainWindow::Exit() {
  close();
}

void MainWindow::EnableListOptions() {
  const bool enabled = OptionBox(&GeneratorSettings::convertList)->Checked();
  for (size_t i = 0; i < optionBoxes_.size(); ++i) {
    if (optionBoxes_[i] != nullptr && GenerationOptions()[i].boxFollowsList) {
      optionBoxes_[i]->setEnabled(enabled);
    }
  }
}

GlyphCheckBox* MainWindow::OptionBox(bool GeneratorSettings::*setting) const {
  for (size_t i = 0; i < optionBoxes_.size(); ++i) {
    if (GenerationOptions()[i].setting == setting) return optionBoxes_[i];
  }
  return nullptr;
}

void MainWindow::EnableComponentBoxes() {
  const bool enabled = OptionBox(&GeneratorSettings::createComponent)->Checked();
  for (QWidget* w : std::initializer_list<QWidget*>{componentNameLabel, componentNameEdit,
                                                    palettePageLabel, palettePageEdit}) {
    w->setEnabled(enabled);
  }
}

void MainWindow::FocusBoxOf(ErrorConcern concern) {
  switch (concern) {
    case ErrorConcern::kUnitName:
      unitFileEdit->setFocus();
      break;
    case ErrorConcern::kComponentName:
      if (componentNameEdit->isEnabled()) componentNameEdit->setFocus();
      break;
    case ErrorConcern::kPlaceInFile:
    case ErrorConcern::kFileNames:
      break;
  }
}

void MainWindow::ShowBox(QMessageBox::Icon icon, const QString& text) {
  if (showMessageBox) showMessageBox(icon, text);
}

void MainWindow::SetStatusText(const QString& text) {
  statusText_ = text;
  // Shortened at the end when it does not fit; the whole text is in the tool tip.
  statusLabel->setText(FitText(text, statusLabel->font(), statusLabel->size()));
  statusLabel->setToolTip(text);
}

// note [settings]
// The settings live where QSettings puts those of the application "lexgen-gui" (on Linux
// ~/.config/lexgen/lexgen-gui.conf), or in the regular file that a link there names (note
// [settings file] in settings_file.cpp). A first start finds none and shows the window as
// laid out: empty boxes, no option checked; so does a start where the file is no regular
// file, and nothing is kept then.
void MainWindow::RestoreSettings() {
  const std::unique_ptr<QSettings> file = OpenSettingsFile();
  if (file == nullptr) return;
  QSettings& stored = *file;
  definitionFileEdit->setText(stored.value("boxes/definitionFile").toString());
  componentNameEdit->setText(stored.value("boxes/componentName").toString());
  unitFileEdit->setText(stored.value("boxes/unitFile").toString());
  palettePageEdit->setText(stored.value("boxes/palettePage").toString());
  for (size_t i = 0; i < optionBoxes_.size(); ++i) {
    if (optionBoxes_[i] == nullptr) continue;
    const QString name = QString::fromLatin1(GenerationOptions()[i].storedName);
    optionBoxes_[i]->SetChecked(stored.value("options/" + name, false).toBool());
  }
  EnableListOptions();
  EnableComponentBoxes();
  if (stored.contains("window/geometry")) {
    restoreGeometry(stored.value("window/geometry").toByteArray());
  }
  recentFiles_ = stored.value("recentFiles").toStringList().mid(0, kRecentFileCount);
  UpdateRecentFilesMenu();
}

void MainWindow::SaveSettings() const {
  const std::unique_ptr<QSettings> file = OpenSettingsFile();
  if (file == nullptr) return;
  QSettings& stored = *file;
  stored.setValue("boxes/definitionFile", definitionFileEdit->text());
  stored.setValue("boxes/componentName", componentNameEdit->text());
  stored.setValue("boxes/unitFile", unitFileEdit->text());
  stored.setValue("boxes/palettePage", palettePageEdit->text());
  for (size_t i = 0; i < optionBoxes_.size(); ++i) {
    if (optionBoxes_[i] == nullptr) continue;
    const QString name = QString::fromLatin1(GenerationOptions()[i].storedName);
    stored.setValue("options/" + name, optionBoxes_[i]->Checked());
  }
  stored.setValue("window/geometry", saveGeometry());
  stored.setValue("recentFiles", recentFiles_);
}

void MainWindow::AddRecentFile(const QString& fileName) {
  if (fileName.isEmpty()) return;
  const QString path = QFileInfo(fileName).absoluteFilePath();
  recentFiles_.removeAll(path);
  recentFiles_.prepend(path);
  while (recentFiles_.size() > kRecentFileCount) recentFiles_.removeLast();
  UpdateRecentFilesMenu();
}

// The menu comes up when the browse button is held down or right-clicked; while the list is
// empty the button has no menu at all.
void MainWindow::UpdateRecentFilesMenu() {
  recentMenu_->clear();
  for (const QString& path : recentFiles_) {
    QAction* action = recentMenu_->addAction(QDir::toNativeSeparators(path));
    connect(action, &QAction::triggered, this, [this, path] { OpenFiles(path); });
  }
  if (!recentFiles_.isEmpty()) {
    recentMenu_->addSeparator();
    connect(recentMenu_->addAction("Clear Recent Files"), &QAction::triggered, this, [this] {
      recentFiles_.clear();
      UpdateRecentFilesMenu();
    });
  }
  browseDefinitionButton->setMenu(recentFiles_.isEmpty() ? nullptr : recentMenu_);
  browseDefinitionButton->setPopupMode(QToolButton::DelayedPopup);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (!event->mimeData()->hasUrls()) return;
  for (const QUrl& url : event->mimeData()->urls()) {
    if (KindOf(url) != DroppedKind::kOther) {
      event->acceptProposedAction();
      return;
    }
  }
}

// A dropped .ldf fills the definition box, a dropped .pas the unit box.
void MainWindow::dropEvent(QDropEvent* event) {
  QString definition;
  QString unit;
  for (const QUrl& url : event->mimeData()->urls()) {
    switch (KindOf(url)) {
      case DroppedKind::kDefinition:
        definition = url.toLocalFile();
        break;
      case DroppedKind::kUnit:
        unit = url.toLocalFile();
        break;
      case DroppedKind::kOther:
        break;
    }
  }
  if (definition.isEmpty() && unit.isEmpty()) return;
  OpenFiles(definition, unit);
  event->acceptProposedAction();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  background->setGeometry(rect());
  QWidget::resizeEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  SaveSettings();
  if (helpWindow != nullptr) helpWindow->close();
  if (previewWindow != nullptr) previewWindow->close();
  event->accept();
  QCoreApplication::quit();
}

}  // namespace lexgen
