/*
 * Builds the generator's window at fixed pixel positions and turns its contents into a generation
 * run. The browse buttons copy a file dialog's current name into the edit boxes, and Execute
 * gathers the boxes into a fresh settings object and passes it to RunGeneration. Messages reported
 * during the run and the exception that ends a failed one both go through ShowBox to the
 * replaceable showMessageBox. The start directory is fixed at construction and serves both the
 * search for the help document and the settings of later runs. Closing the window also closes the
 * help window and ends the program.
 */
#include "app/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QToolButton>
#include <filesystem>

#include "app/help_window.h"
#include "controls/check_glyph.h"
#include "controls/glyph_check_box.h"
#include "controls/glyph_panel.h"

namespace lexgen {
namespace {

constexpr const char* kCaption = "Generator of Lexical Analyzers";
constexpr const char* kHelpFileName = "lexgen-help.html";

// Paths go through Qt's file name encoding so that the core library can open them; other texts are
// converted with toStdString(), which gives UTF-8.
std::string Bytes(const QString& path) {
  return QFile::encodeName(path).toStdString();
}

// The help document lies where the template does: beside the start directory's template, or
// installed with the program.
QString LocateHelpFile(const std::string& startDirectory) {
  std::vector<QString> candidates;
  for (const std::string& templateFile : TemplateCandidates(startDirectory)) {
    // Only the last component is exchanged, so "/x/LexMatrix.pas" is looked for as
    // "/x/lexgen-help.html".
    const std::filesystem::path help =
        std::filesystem::path(templateFile).replace_filename(kHelpFileName);
    candidates.push_back(QFile::decodeName(help.string().c_str()));
  }
  for (const QString& candidate : candidates) {
    if (QFileInfo(candidate).isFile()) return candidate;
  }
  // With no document found, the first candidate is still returned. The list cannot be empty here,
  // because TemplateCandidates starts it with the entry for the start directory.
  return candidates.front();
}

}  // namespace

MainWindow::MainWindow(QWidget* parent)
    : QWidget(parent),
      definitionDialog(FileDialog::Mode::Open, "ldf", "delphi.ldf",
                       "Lexical Definition (*.ldf)|*.ldf|All Files (*.*)|*.*", "d:\\lex"),
      unitDialog(FileDialog::Mode::Save, "pas", "Pokus.pas",
                 "Delphi unit (*.pas)|*.pas|Text File (*.txt)|*.txt|All Files (*.*)|*.*",
                 "d:\\lex"),
      diagnostics_([this](Severity severity, const QString& text) {
        // The callback looks up showMessageBox through ShowBox at the time of a report, so the
        // function may be assigned or replaced after diagnostics_ is built. Any severity other
        // than Error comes up as a warning.
        ShowBox(severity == Severity::Error ? QMessageBox::Critical : QMessageBox::Warning, text);
      }) {
  setWindowTitle(kCaption);
  setWindowIcon(QIcon(":/lexgen/app/lexgen.png"));
  move(300, 261);
  resize(403, 246);

  // "MS Sans Serif" 8 point where it exists, else a sans serif of about its width.
  QFont font;
  font.setFamilies({"MS Sans Serif", "Microsoft Sans Serif", "Arial", "Liberation Sans",
                    "DejaVu Sans Condensed"});
  font.setStyleHint(QFont::SansSerif);
  // The size is given in pixels, like the positions below, so that text and layout keep their
  // proportions whatever the screen's resolution in dots per inch.
  font.setPixelSize(11);
  setFont(font);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, colours.color(QPalette::Button));
  colours.setColor(QPalette::WindowText, Qt::darkBlue);
  colours.setColor(QPalette::ButtonText, Qt::darkBlue);
  setPalette(colours);

  // Created bottom to top: the picture under everything, the panel under its check boxes.
  background = new QLabel(this);
  background->setPixmap(QPixmap(":/lexgen/app/background.png"));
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
    // The width of 0 is a placeholder: a call to edit() has to be followed by a resize(), or the
    // box stays invisible.
    e->setGeometry(x, y, 0, 21);
    return e;
  };
  auto speedButton = [this](const char* text, int x, int y, int w) {
    auto* b = new QToolButton(this);
    b->setGeometry(x, y, w, 20);
    b->setAutoRaise(true);
    // Clicking a button leaves the keyboard focus in the edit box being used.
    b->setFocusPolicy(Qt::NoFocus);
    // An empty text selects the page picture, which is how the two browse buttons are made.
    if (*text != '\0') {
      b->setText(text);
      b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    } else {
      b->setIcon(QIcon(QPixmap(":/lexgen/app/page.png")));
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
  // Tab goes across the upper row and then across the lower one.
  setTabOrder(definitionFileEdit, componentNameEdit);
  setTabOrder(componentNameEdit, unitFileEdit);
  setTabOrder(unitFileEdit, palettePageEdit);

  const QImage strip = CheckGlyphStrip();
  auto checkBox = [this, &strip](const char* caption, int x, int y, int w, bool enabled) {
    auto* box = new GlyphCheckBox(this);
    box->setGeometry(x, y, w, 20);
    box->SetCaption(caption);
    box->SetStrip(strip);
    box->setEnabled(enabled);
    return box;
  };
  createComponent = checkBox("Create Component", 260, 90, 117, true);
  includeLabel = label("Include:", 5, 98, 38, 13);
  optionsPanel = new GlyphPanel(this);
  // The option boxes are children of the window, not of the panel, so their positions count from
  // the window's corner: Key Images at (14, 119) stands 9 to the right of and 7 below the panel's
  // corner at (5, 112).
  optionsPanel->setGeometry(5, 112, 393, 103);
  optionsPanel->SetCaption("    ");
  optionsPanel->SetBevelInner(PanelBevel::kLowered);
  optionsPanel->SetBevelOuter(PanelBevel::kRaised);
  keyImages = checkBox("Key Images", 14, 119, 87, true);
  showTree = checkBox("Show Tree", 14, 142, 85, true);
  skipFunctions = checkBox("Skip functions", 14, 165, 101, true);
  copyFunctions = checkBox("Copy functions", 14, 188, 111, true);
  convertToList = checkBox("Convert to List", 142, 119, 105, true);
  // The seven boxes made disabled from here on are the ones EnableListOptions switches; a box
  // added to one place belongs in the other too.
  cleanFunctions = checkBox("Clean Functions", 142, 142, 119, false);
  listFunctions = checkBox("List Functions", 142, 165, 111, false);
  saveList = checkBox("Save List", 142, 188, 80, false);
  groupFunctions = checkBox("Group Functions", 260, 120, 109, false);
  removeBlanks = checkBox("Remove blanks", 260, 143, 129, false);
  removeTabs = checkBox("Remove tabs", 260, 165, 129, false);
  removeEndOfLines = checkBox("Remove end of lines", 260, 188, 133, false);
  // Runs after the last check box has its caption, strip and enabled state, and finds the boxes by
  // type, so one created below this loop would be left out.
  for (GlyphCheckBox* box : findChildren<GlyphCheckBox*>()) box->PrepareImage();

  helpButton = speedButton("Help", 5, 221, 60);
  executeButton = speedButton("Execute", 273, 221, 60);
  exitButton = speedButton("Exit", 339, 221, 60);

  connect(browseDefinitionButton, &QToolButton::clicked, this, [this] { BrowseDefinitionFile(); });
  connect(browseUnitButton, &QToolButton::clicked, this, [this] { BrowseUnitFile(); });
  connect(executeButton, &QToolButton::clicked, this, [this] { Execute(); });
  connect(helpButton, &QToolButton::clicked, this, [this] { ShowHelp(); });
  connect(exitButton, &QToolButton::clicked, this, [this] { Exit(); });
  convertToList->onClick = [this](GlyphControl*) { EnableListOptions(); };

  showMessageBox = [this](QMessageBox::Icon icon, const QString& text) {
    QMessageBox box(icon, icon == QMessageBox::Critical ? "Error" : "Warning", text,
                    QMessageBox::Ok, this);
    // exec() returns only when the box is closed, so a run that reports a message waits here and
    // then goes on.
    box.exec();
  };
  startDirectory = StartDirectory();
  // Needs startDirectory, which has to be set first.
  helpFile = LocateHelpFile(startDirectory);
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
  // Derived from the path set above: "/lex/delphi.ldf" gives "{ Scanner generated by lexgen from
  // delphi.ldf }".
  s.contactNote = ContactNoteFor(s.definitionFileName);
  s.startDirectory = startDirectory;
  // Disabled boxes count as they are checked.
  s.keyImages = keyImages->Checked();
  s.showTree = showTree->Checked();
  s.skipFunctions = skipFunctions->Checked();
  s.copyFunctions = copyFunctions->Checked();
  s.createComponent = createComponent->Checked();
  s.convertList = convertToList->Checked();
  s.cleanFunctions = cleanFunctions->Checked();
  s.listFunctions = listFunctions->Checked();
  s.saveList = saveList->Checked();
  s.groupFunctions = groupFunctions->Checked();
  // The template conditions for the four list functions above also require list conversion, while
  // those for the three removals do not. A removal that is checked therefore takes effect even
  // with Convert to List off.
  s.removeBlanks = removeBlanks->Checked();
  s.removeTabs = removeTabs->Checked();
  s.removeLineEnds = removeEndOfLines->Checked();
  return s;
}

// Confirmed or cancelled, the box shows the dialog's current file name.
void MainWindow::BrowseDefinitionFile() {
  // The result can be ignored because Execute changes the dialog's name only on success.
  // Cancelling the very first dialog thus puts "delphi.ldf" in the box.
  definitionDialog.Execute(this);
  definitionFileEdit->setText(definitionDialog.fileName);
}

void MainWindow::BrowseUnitFile() {
  unitDialog.Execute(this);
  unitFileEdit->setText(unitDialog.fileName);
}

void MainWindow::Execute() {
  // Qt does not support exceptions passing through its event loop, so a failed run has to be
  // caught here. It ends in one error box, after any boxes its diagnostics have already shown, and
  // the window stays usable.
  try {
    RunGeneration(CollectSettings(), diagnostics_);
  } catch (const std::exception& error) {
    ShowBox(QMessageBox::Critical, QString::fromStdString(error.what()));
  }
}

void MainWindow::ShowHelp() {
  // Made on first use and kept, so later clicks reuse the same window.
  if (helpWindow == nullptr) helpWindow = new HelpWindow(this);
  helpWindow->ShowContents(helpFile);
}

void MainWindow::Exit() {
  // Goes through closeEvent, as closing the window from its title bar does.
  close();
}

void MainWindow::EnableListOptions() {
  const bool enabled = convertToList->Checked();
  for (GlyphCheckBox* box : {cleanFunctions, listFunctions, saveList, groupFunctions, removeBlanks,
                             removeTabs, removeEndOfLines}) {
    // Only the enabled state is set here; CollectSettings reads the check marks regardless of it.
    box->setEnabled(enabled);
  }
}

void MainWindow::ShowBox(QMessageBox::Icon icon, const QString& text) {
  // With an empty function the message is dropped, since calling an empty std::function would
  // throw.
  if (showMessageBox) showMessageBox(icon, text);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  // The constructor calls resize() before background exists. That is harmless because Qt holds
  // back the resize event of a hidden widget until it is shown, and by then the picture has been
  // created.
  background->setGeometry(rect());
  QWidget::resizeEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // The help window is closed first, and the explicit quit() below ends the event loop without
  // relying on this having been the last open window.
  if (helpWindow != nullptr) helpWindow->close();
  event->accept();
  QCoreApplication::quit();
}

}  // namespace lexgen
