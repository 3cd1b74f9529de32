/*
 * Shows one port as a framed column of labels with a progress bar. The constructor builds the
 * child widgets once and ends by calling show() with a view that holds just the port, so a new
 * tile is complete before a real state arrives. From then on show() sets the texts, the colours
 * and the bar anew from the view it is given. Selection is kept apart from that: it changes just
 * the frame, and a press goes out as clicked() for the owner to decide on.
 */
#include "station/ui/station_tile.h"

#include "common/ui/fitted_label.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace pellidor {

namespace {

// Works on its own copy of the text. The first character may be touched only when there is one,
// hence the check for empty.
QString capitalised(QString text)
{
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

QString errorText(const QString& line)
{
    // The prefix is seven characters long, so "Error: no answer" gives "no answer"; a line without
    // it is only trimmed.
    return (line.startsWith(QLatin1String("Error: ")) ? line.mid(7) : line).trimmed();
}

// The last board's result gets as many lines on every tile, so that the tiles are as high as each
// other; a longer error line is cut there with an ellipsis.
constexpr int kDetailLines = 3;

}  // namespace

QColor stateColour(PortState state)
{
    // With no default here, a compiler can point out a state that has no case; the grey after the
    // switch is for a value that matches none.
    switch (state) {
    case PortState::absent:
        return QColor(0x9e, 0x9e, 0x9e);
    case PortState::empty:
        return QColor(0xbd, 0xbd, 0xbd);
    case PortState::present:
    case PortState::writing:
        return QColor(0x15, 0x65, 0xc0);
    case PortState::passed:
        return QColor(0x2e, 0x7d, 0x32);
    case PortState::failed:
        return QColor(0xc6, 0x28, 0x28);
    case PortState::interrupted:
        return QColor(0xef, 0x6c, 0x00);
    }
    return Qt::gray;
}

StationTile::StationTile(const QString& port, QWidget* parent) : QFrame(parent), port_(port)
{
    setObjectName(QStringLiteral("tile:") + port);
    setFrameShape(QFrame::StyledPanel);
    setLineWidth(2);
    setMinimumWidth(240);
    // Ignored leaves the width to the grid, so a long text cannot widen its column; Fixed holds
    // the height at the size hint.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(8, 6, 8, 6);
    rows->setSpacing(3);

    auto* name = new QLabel(port, this);
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    rows->addWidget(name);

    stateLabel = new QLabel(this);
    stateLabel->setAlignment(Qt::AlignCenter);
    // Without this the label would not paint the Window colour that show() puts in its palette.
    stateLabel->setAutoFillBackground(true);
    QFont large = stateLabel->font();
    large.setBold(true);
    large.setPointSizeF(large.pointSizeF() * 1.4);
    stateLabel->setFont(large);
    stateLabel->setMinimumHeight(36);
    rows->addWidget(stateLabel);

    progress = new QProgressBar(this);
    progress->setTextVisible(true);
    // Hidden but for a write, and its room kept, so that every tile is as high as the others.
    QSizePolicy keepRoom = progress->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    progress->setSizePolicy(keepRoom);
    rows->addWidget(progress);

    detail = new FittedLabel(kDetailLines, this);
    rows->addWidget(detail);

    counts = new QLabel(this);
    rows->addWidget(counts);
    // The overload that takes a PortView, which hides QWidget::show() in this class. It writes to
    // the labels and the bar, so it has to come after they are made.
    show(PortView{port});
}

void StationTile::show(const PortView& view)
{
    stateLabel->setText(capitalised(stateWords(view.state)));
    QPalette palette = stateLabel->palette();
    palette.setColor(QPalette::Window, stateColour(view.state));
    // The empty state has the lightest of the greys, on which white words would be hard to read.
    palette.setColor(QPalette::WindowText, view.state == PortState::empty ? Qt::black : Qt::white);
    stateLabel->setPalette(palette);

    const bool writing = view.state == PortState::writing;
    progress->setVisible(writing);
    // A range of 0 to 0 would turn the bar into a moving busy indicator, so a total of 0 gives the
    // range 0 to 1 with the value 0.
    progress->setRange(0, std::max(view.total, 1));
    progress->setValue(view.total > 0 ? view.done : 0);

    QString text;
    QPalette detailPalette = detail->palette();
    // Back to the ordinary text colour first, so that the red of an earlier failure does not stay
    // on in the next state.
    detailPalette.setColor(QPalette::WindowText, palette.color(QPalette::Text));
    const QString board = QStringLiteral("Board %1").arg(view.board);
    switch (view.state) {
    case PortState::writing:
        text = board + QStringLiteral(": writing");
        break;
    case PortState::passed:
        text = board + QStringLiteral(" passed (%1). Take it out.").arg(view.slot);
        break;
    case PortState::failed:
        text = board + QStringLiteral(" failed: ") + errorText(view.lastError);
        detailPalette.setColor(QPalette::WindowText, stateColour(PortState::failed));
        break;
    case PortState::interrupted:
        text = board + QStringLiteral(": ") + errorText(view.lastError);
        break;
    case PortState::present:
        text = QStringLiteral("A board answers.");
        break;
    case PortState::empty:
        text = view.board > 0 ? QStringLiteral("Put the next board in.") : QStringLiteral("Put a board in.");
        break;
    case PortState::absent:
        text = view.problem.isEmpty() ? QStringLiteral("The port cannot be opened.") : view.problem;
        break;
    }
    detail->setPalette(detailPalette);
    detail->setText(text);
    // A board's error line in full, however much of it the tile has room for; the log below has it too.
    const bool erred = view.state == PortState::failed || view.state == PortState::interrupted;
    setToolTip(erred ? text : QString());
    counts->setText(QStringLiteral("%1 passed, %2 failed").arg(view.passed).arg(view.failed));
}

void StationTile::setSelected(bool selected)
{
    // Both cases set width, shadow and shape, so a repeated call changes nothing further.
    setLineWidth(selected ? 4 : 2);
    setFrameShadow(selected ? QFrame::Sunken : QFrame::Raised);
    setFrameShape(selected ? QFrame::Box : QFrame::StyledPanel);
}

void StationTile::mousePressEvent(QMouseEvent* event)
{
    // The signal goes out on the press, not the release, and whichever mouse button it was.
    QFrame::mousePressEvent(event);
    emit clicked();
}

}  // namespace pellidor
