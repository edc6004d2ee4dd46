#include "ListView.h"

#include "widgets/PressFocusGuard.h"

#include <QAccessible>
#include <QEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionFocusRect>
#include <QStyledItemDelegate>

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <string>

TListModel::TListModel(QObject *parent) : QAbstractTableModel(parent) {}

int TListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : FCount;
}

int TListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(FColumns.size());
}

QVariant TListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return text(index.row(), index.column());
    // Said after the row it belongs to; a selected row says nothing more, as a screen
    // reader's own lists do.
    if (role == Qt::AccessibleDescriptionRole && FSelection &&
        !FSelection->isRowSelected(index.row(), {}))
        return QStringLiteral("não selecionado");
    return {};
}

QVariant TListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= FColumns.size())
        return {};
    if (role == Qt::DisplayRole)
        return FColumns.at(section);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    return {};
}

void TListModel::setColumns(const QStringList &captions)
{
    // A column past the texts a row holds could never show anything.
    if (captions.size() > kMaxTexts)
        throw std::length_error("a list has at most " + std::to_string(kMaxTexts) + " columns");
    beginResetModel();
    FColumns = captions;
    endResetModel();
}

size_t TListModel::blockOf(int row) const
{
    // Appending and filling the last rows is the common case; spare it the search.
    if (!FStarts.empty() && row >= FStarts.back())
        return FStarts.size() - 1;
    const auto after = std::upper_bound(FStarts.begin(), FStarts.end(), row);
    return static_cast<size_t>(after - FStarts.begin()) - 1;
}

TListModel::Row &TListModel::rowAt(int row)
{
    const size_t b = blockOf(row);
    return FBlocks[b][static_cast<size_t>(row - FStarts[b])];
}

const TListModel::Row &TListModel::rowAt(int row) const
{
    const size_t b = blockOf(row);
    return FBlocks[b][static_cast<size_t>(row - FStarts[b])];
}

int TListModel::appendRow()
{
    const int row = FCount;
    beginInsertRows({}, row, row);
    if (FBlocks.empty() || FBlocks.back().size() >= kBlockRows) {
        FBlocks.emplace_back().reserve(kBlockRows);
        FStarts.push_back(row);
    }
    FBlocks.back().emplace_back();
    ++FCount;
    endInsertRows();
    return row;
}

void TListModel::mergeAround(size_t block)
{
    auto mergeInto = [this](size_t into) {
        Block &target = FBlocks[into];
        Block &source = FBlocks[into + 1];
        std::move(source.begin(), source.end(), std::back_inserter(target));
        FBlocks.erase(FBlocks.begin() + static_cast<std::ptrdiff_t>(into + 1));
        FStarts.erase(FStarts.begin() + static_cast<std::ptrdiff_t>(into + 1));
    };
    while (block + 1 < FBlocks.size() &&
           FBlocks[block].size() + FBlocks[block + 1].size() <= kBlockRows)
        mergeInto(block);
    while (block > 0 && FBlocks[block - 1].size() + FBlocks[block].size() <= kBlockRows) {
        mergeInto(block - 1);
        --block;
    }
    if (FBlocks[block].empty()) {
        FBlocks.erase(FBlocks.begin() + static_cast<std::ptrdiff_t>(block));
        FStarts.erase(FStarts.begin() + static_cast<std::ptrdiff_t>(block));
    }
}

void TListModel::removeRowAt(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    beginRemoveRows({}, row, row);
    const size_t b = blockOf(row);
    Block &block = FBlocks[b];
    block.erase(block.begin() + (row - FStarts[b]));
    for (size_t i = b + 1; i < FStarts.size(); ++i)
        --FStarts[i];
    --FCount;
    mergeAround(b);
    endRemoveRows();
}

int TListModel::textCount(int row) const
{
    return row < 0 || row >= rowCount() ? 0 : rowAt(row).count;
}

QString TListModel::text(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0)
        return {};
    const Row &r = rowAt(row);
    if (column >= r.count)
        return {};
    const quint32 begin = column == 0 ? 0 : r.ends[static_cast<size_t>(column - 1)];
    return r.texts.mid(begin, r.ends[static_cast<size_t>(column)] - begin);
}

void TListModel::setText(int row, int column, const QString &text)
{
    if (column >= kMaxTexts)
        throw std::length_error("a list row holds at most " + std::to_string(kMaxTexts) + " texts");
    if (row < 0 || row >= rowCount() || column < 0)
        return;
    Row &r = rowAt(row);
    if (column == r.count) {
        // The usual case: texts are added left to right.
        r.texts += text;
        r.ends[static_cast<size_t>(r.count)] = static_cast<quint32>(r.texts.size());
        ++r.count;
    } else {
        QStringList all;
        for (int i = 0; i < std::max<int>(r.count, column + 1); ++i)
            all << (i == column ? text : this->text(row, i));
        r.texts.clear();
        r.count = 0;
        for (const QString &t : all) {
            r.texts += t;
            r.ends[r.count++] = static_cast<quint32>(r.texts.size());
        }
    }
    r.texts.squeeze();
    if (column < columnCount()) {
        const QModelIndex changed = index(row, column);
        Q_EMIT dataChanged(changed, changed, {Qt::DisplayRole});
    }
}

QString TListItem::Caption() const
{
    return FView->listModel()->text(FIndex, 0);
}

void TListItem::setCaption(const QString &caption)
{
    FView->listModel()->setText(FIndex, 0, caption);
}

void TListItem::Delete()
{
    FView->listModel()->removeRowAt(FIndex);
    // The rows below move up; none of them inherits the selection.
    FView->selectionModel()->clearSelection();
}

void TListItem::TSubItems::Add(const QString &text)
{
    TListModel *model = FView->listModel();
    model->setText(FIndex, std::max(model->textCount(FIndex), 1), text);
}

QString TListItem::TSubItems::operator[](int i) const
{
    return FView->listModel()->text(FIndex, i + 1);
}

int TListItem::TSubItems::Count() const
{
    return std::max(FView->listModel()->textCount(FIndex) - 1, 0);
}

TListItem TListItems::Add()
{
    return TListItem(FView, FView->listModel()->appendRow());
}

int TListItems::Count() const
{
    return FView->listModel()->rowCount();
}

namespace {

// Draws a cell from only as much of its text as the cell can show: laying out a text of a
// million characters to show a few dozen of them would stall every paint of its row. The
// model keeps the whole text, for reading back and for assistive tools.
class TListDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        // The list frames the current row as a whole, not the current cell.
        QStyleOptionViewItem cell = option;
        cell.state &= ~QStyle::State_HasFocus;
        QStyledItemDelegate::paint(painter, cell, index);
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // No character is narrower than a pixel; twice the width keeps room for the
        // narrowest and for the ellipsis that marks the cut. Without a cell (a size hint),
        // a bound wider than any screen.
        const qsizetype width = option->rect.width();
        const qsizetype keep = width > 0 ? 2 * width + 8 : 8192;
        if (option->text.size() > keep) {
            qsizetype cut = keep;
            if (option->text.at(cut - 1).isHighSurrogate())
                --cut;
            option->text.truncate(cut);
        }
    }
};

} // namespace

TListView::TListView(QWidget *parent) : QTableView(parent), FModel(new TListModel(this))
{
    setModel(FModel);
    FModel->setSelection(selectionModel());
    setItemDelegate(new TListDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    // Tab leaves the list instead of walking its cells.
    setTabKeyNavigation(false);
    setFocusPolicy(Qt::StrongFocus);

    QHeaderView *rows = verticalHeader();
    rows->hide();
    // One height for every row: the view never asks a row for its size.
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setMinimumSectionSize(1);

    QHeaderView *header = horizontalHeader();
    header->setSectionsClickable(false);
    header->setHighlightSections(false);
    header->setSectionsMovable(false);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setStretchLastSection(false);
    header->setMinimumSectionSize(0);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setSortIndicatorShown(false);

    applyRowHeight();
    hideInactiveHighlight();
}

int TListView::SelectedIndex() const
{
    const QItemSelection selection = selectionModel()->selection();
    return selection.isEmpty() ? -1 : selection.first().top();
}

void TListView::setColumns(const QStringList &captions)
{
    FModel->setColumns(captions);
    // New columns start at the header's default width; keep the widths already asked for.
    setColumnWidths(FColumnWidths);
}

QStringList TListView::columnWidths() const
{
    QStringList out;
    for (int i = 0; i < FModel->columnCount(); ++i)
        out << QString::number(columnWidth(i));
    return out;
}

void TListView::setColumnWidths(const QStringList &widths)
{
    // The widths come from the layout description as text; one that is not a width is
    // a fault of the layout, not something to draw as a column of nothing.
    std::vector<int> pixels;
    for (const QString &width : widths) {
        bool ok = false;
        pixels.push_back(width.toInt(&ok));
        if (!ok || pixels.back() < 0)
            throw std::invalid_argument("a column width must be a whole number of pixels, not \"" +
                                        width.toStdString() + '"');
    }
    FColumnWidths = widths;
    for (int i = 0; i < widths.size() && i < FModel->columnCount(); ++i)
        setColumnWidth(i, pixels[static_cast<size_t>(i)]);
}

TListView::~TListView()
{
    if (FPressGuard)
        FPressGuard->release(this);
}

// The column header and the scroll bars only show and move the rows: a press on them
// takes the keyboard focus from no control, and so asks none to let go. Presses can reach
// them only while the list is shown.
void TListView::showEvent(QShowEvent *event)
{
    QTableView::showEvent(event);
    TPressFocusGuard *guard = TPressFocusGuard::of(window()->windowHandle());
    if (guard != FPressGuard && FPressGuard)
        FPressGuard->release(this);
    FPressGuard = guard;
    if (guard)
        guard->lendNoFocus(this, {horizontalHeader(), horizontalScrollBar(), verticalScrollBar()});
}

void TListView::hideEvent(QHideEvent *event)
{
    QTableView::hideEvent(event);
    if (FPressGuard)
        FPressGuard->release(this);
    FPressGuard = nullptr;
}

QModelIndex TListView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    // Whole rows are selected, so Home and End go to the first and the last row, not to
    // the first and last cell of the row.
    if (cursorAction == MoveHome || cursorAction == MoveEnd)
        modifiers |= Qt::ControlModifier;
    return QTableView::moveCursor(cursorAction, modifiers);
}

QRect TListView::rowRect(int row) const
{
    if (row < 0 || row >= FModel->rowCount() || FModel->columnCount() == 0)
        return {};
    const QHeaderView *header = horizontalHeader();
    const int left = header->sectionViewportPosition(header->logicalIndex(0));
    const int right = left + header->length();
    return QRect(left, rowViewportPosition(row), right - left, rowHeight(row));
}

void TListView::updateRow(int row)
{
    const QRect r = rowRect(row);
    if (r.isValid())
        viewport()->update(r.intersected(viewport()->rect()));
}

void TListView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    // The focus frame spans the row, so the whole of both rows is drawn again.
    if (previous.isValid())
        updateRow(previous.row());
    if (current.isValid())
        updateRow(current.row());
}

void TListView::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    QTableView::selectionChanged(selected, deselected);
    if (!QAccessible::isActive())
        return;
    // The cells of the rows that changed now describe themselves otherwise; a screen
    // reader keeps what it last read of a cell until it hears that it changed.
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(this);
    QAccessibleTableInterface *cells = table ? table->tableInterface() : nullptr;
    if (!cells)
        return;
    for (const QItemSelection *change : {&selected, &deselected}) {
        for (const QItemSelectionRange &range : *change) {
            const int last = std::min(range.bottom(), FModel->rowCount() - 1);
            for (int row = std::max(range.top(), 0); row <= last; ++row) {
                for (int column = 0; column < FModel->columnCount(); ++column) {
                    QAccessibleInterface *cell = cells->cellAt(row, column);
                    if (!cell)
                        continue;
                    QAccessibleEvent described(this, QAccessible::DescriptionChanged);
                    described.setChild(table->indexOfChild(cell));
                    QAccessible::updateAccessibility(&described);
                }
            }
        }
    }
}

void TListView::paintEvent(QPaintEvent *event)
{
    QTableView::paintEvent(event);
    const QModelIndex current = currentIndex();
    if (!current.isValid() || !(hasFocus() || viewport()->hasFocus()))
        return;
    const QRect r = rowRect(current.row());
    if (!r.isValid() || !r.intersects(event->rect()))
        return;
    QPainter painter(viewport());
    QStyleOptionFocusRect frame;
    frame.initFrom(this);
    frame.rect = r;
    frame.state |= QStyle::State_HasFocus;
    if (selectionModel()->isRowSelected(current.row(), {})) {
        frame.state |= QStyle::State_Selected;
        frame.backgroundColor = palette().color(QPalette::Active, QPalette::Highlight);
    } else {
        frame.backgroundColor = palette().color(QPalette::Active, QPalette::Base);
    }
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
}

void TListView::mousePressEvent(QMouseEvent *event)
{
    QTableView::mousePressEvent(event);
    // Qt 6.4 clears the selection for a click on no row only when the button comes up,
    // and later releases stop doing it at all; the list lets go of its row either way.
    if (!indexAt(event->position().toPoint()).isValid())
        selectionModel()->clearSelection();
}

void TListView::mouseDoubleClickEvent(QMouseEvent *event)
{
    FDoubleClickPending = true;
    QTableView::mouseDoubleClickEvent(event);
}

void TListView::mouseReleaseEvent(QMouseEvent *event)
{
    // The base class settles the selection first, so the handler sees the selection the
    // click produced.
    QTableView::mouseReleaseEvent(event);
    const bool endsDoubleClick = FDoubleClickPending;
    FDoubleClickPending = false;
    if (event->button() == Qt::LeftButton && !endsDoubleClick &&
        viewport()->rect().contains(event->position().toPoint()))
        Q_EMIT Click();
}

void TListView::changeEvent(QEvent *event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        applyRowHeight();
    else if (event->type() == QEvent::PaletteChange)
        hideInactiveHighlight();
}

void TListView::initViewItemOption(QStyleOptionViewItem *option) const
{
    QTableView::initViewItemOption(option);
    // The selection fills the whole cell, not just the text.
    option->showDecorationSelected = true;
    // Rows are drawn with the inactive colours, which show no selection, whenever the
    // list itself lacks the focus, not only when the window is inactive.
    if (!hasFocus())
        option->state &= ~QStyle::State_Active;
}

void TListView::focusInEvent(QFocusEvent *event)
{
    QTableView::focusInEvent(event);
    viewport()->update();
    // Qt announces the list itself right after this handler; the current row comes after
    // it, so that a screen reader lands on the row.
    if (QAccessible::isActive())
        QMetaObject::invokeMethod(this, &TListView::announceCurrent, Qt::QueuedConnection);
}

void TListView::focusOutEvent(QFocusEvent *event)
{
    QTableView::focusOutEvent(event);
    viewport()->update();
}

void TListView::announceCurrent()
{
    const QModelIndex current = currentIndex();
    if (!hasFocus() || !current.isValid())
        return;
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(this);
    QAccessibleTableInterface *cells = table ? table->tableInterface() : nullptr;
    QAccessibleInterface *cell = cells ? cells->cellAt(current.row(), current.column()) : nullptr;
    if (!cell)
        return;
    QAccessibleEvent focus(this, QAccessible::Focus);
    focus.setChild(table->indexOfChild(cell));
    QAccessible::updateAccessibility(&focus);
}

void TListView::applyRowHeight()
{
    verticalHeader()->setDefaultSectionSize(std::max(1, fontMetrics().height() + 4));
}

void TListView::hideInactiveHighlight()
{
    // The selected row stays selected while the list has no focus, but shows no mark.
    QPalette p = palette();
    const QColor base = p.color(QPalette::Active, QPalette::Base);
    const QColor text = p.color(QPalette::Active, QPalette::Text);
    if (p.color(QPalette::Inactive, QPalette::Highlight) == base &&
        p.color(QPalette::Inactive, QPalette::HighlightedText) == text)
        return;
    p.setColor(QPalette::Inactive, QPalette::Highlight, base);
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, text);
    setPalette(p);
}
