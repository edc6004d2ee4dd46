#include "ListView.h"

#include <QEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionViewItem>

#include <algorithm>
#include <climits>
#include <iterator>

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
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    return text(index.row(), index.column());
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
    if (row < 0 || row >= rowCount() || column < 0 || column >= kMaxTexts)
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

TListView::TListView(QWidget *parent)
    : QAbstractItemView(parent), FModel(new TListModel(this)),
      FHeader(new QHeaderView(Qt::Horizontal, this))
{
    setModel(FModel);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the list instead of walking its cells.
    setTabKeyNavigation(false);
    setFocusPolicy(Qt::StrongFocus);

    FHeader->setModel(FModel);
    FHeader->setSectionsClickable(false);
    FHeader->setHighlightSections(false);
    FHeader->setSectionsMovable(false);
    FHeader->setSectionResizeMode(QHeaderView::Interactive);
    FHeader->setStretchLastSection(false);
    FHeader->setMinimumSectionSize(0);
    FHeader->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    FHeader->setSortIndicatorShown(false);
    connect(FHeader, &QHeaderView::sectionResized, this, &TListView::scheduleGeometries);
    connect(FHeader, &QHeaderView::sectionCountChanged, this, &TListView::scheduleGeometries);
    connect(FHeader, &QHeaderView::geometriesChanged, this, &TListView::scheduleGeometries);
    connect(FHeader, &QHeaderView::sectionHandleDoubleClicked, this,
            &TListView::resizeColumnToContents);
    connect(FModel, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex &, int first, int) { rowsChanged(first); });

    applyRowHeight();
    hideInactiveHighlight();
}

TListView::~TListView()
{
    // The base classes take the header and the model down after this object's timer is
    // gone; a signal from them then must not start it again.
    FHeader->disconnect(this);
    FModel->disconnect(this);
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
    FColumnWidths = widths;
    for (int i = 0; i < widths.size(); ++i)
        setColumnWidth(i, widths.at(i).toInt());
}

int TListView::columnWidth(int column) const
{
    return FHeader->sectionSize(column);
}

void TListView::setColumnWidth(int column, int width)
{
    FHeader->resizeSection(column, width);
}

void TListView::selectRow(int row)
{
    const QModelIndex index = FModel->index(row, 0);
    if (!index.isValid())
        return;
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                 QItemSelectionModel::Rows);
}

int TListView::rowsPerPage() const
{
    return std::max(1, viewport()->height() / FRowHeight);
}

int TListView::firstVisibleRow() const
{
    return verticalOffset() / FRowHeight;
}

int TListView::lastVisibleRow() const
{
    const int last = (verticalOffset() + viewport()->height() - 1) / FRowHeight;
    return std::min(last, FModel->rowCount() - 1);
}

QRect TListView::visualRect(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != FModel || index.row() >= FModel->rowCount() ||
        FHeader->isSectionHidden(index.column()))
        return {};
    return QRect(FHeader->sectionViewportPosition(index.column()),
                 index.row() * FRowHeight - verticalOffset(), FHeader->sectionSize(index.column()),
                 FRowHeight);
}

void TListView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (!index.isValid() || index.model() != FModel)
        return;
    // The scroll bar's range must already count rows added since control last returned
    // to the event loop.
    if (FGeometryTimer.isActive())
        updateGeometries();
    // The vertical scroll bar counts rows, not pixels.
    const int row = index.row();
    const int page = rowsPerPage();
    QScrollBar *rows = verticalScrollBar();
    const int top = rows->value();
    switch (hint) {
    case EnsureVisible:
        if (row < top)
            rows->setValue(row);
        else if (row >= top + page)
            rows->setValue(row - page + 1);
        break;
    case PositionAtTop:
        rows->setValue(row);
        break;
    case PositionAtBottom:
        rows->setValue(row - page + 1);
        break;
    case PositionAtCenter:
        rows->setValue(row - page / 2);
        break;
    }

    if (FHeader->isSectionHidden(index.column()))
        return;
    const int left = FHeader->sectionPosition(index.column());
    const int right = left + FHeader->sectionSize(index.column());
    QScrollBar *across = horizontalScrollBar();
    const int width = viewport()->width();
    if (left < across->value())
        across->setValue(left);
    else if (right > across->value() + width)
        across->setValue(std::min(left, right - width));
}

QModelIndex TListView::indexAt(const QPoint &point) const
{
    if (point.y() < 0)
        return {};
    const int row = (point.y() + verticalOffset()) / FRowHeight;
    const int column = FHeader->logicalIndexAt(point.x());
    if (row >= FModel->rowCount() || column < 0)
        return {};
    return FModel->index(row, column);
}

int TListView::sizeHintForRow(int) const
{
    return FRowHeight;
}

int TListView::sizeHintForColumn(int column) const
{
    // Measuring every row of a large register would take seconds; the rows in view are
    // the ones the user is looking at.
    if (column < 0 || column >= FModel->columnCount())
        return -1;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    int widest = 0;
    for (int row = firstVisibleRow(); row <= lastVisibleRow(); ++row) {
        const QModelIndex index = FModel->index(row, column);
        widest = std::max(widest, itemDelegateForIndex(index)->sizeHint(option, index).width());
    }
    return widest;
}

void TListView::resizeColumnToContents(int column)
{
    const int contents = sizeHintForColumn(column);
    const int caption = FHeader->sectionSizeHint(column);
    FHeader->resizeSection(column, std::max(contents, caption));
}

QModelIndex TListView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers)
{
    const int rows = FModel->rowCount();
    if (rows == 0 || FModel->columnCount() == 0)
        return {};
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return FModel->index(0, 0);
    int row = current.row();
    switch (cursorAction) {
    case MoveUp:
    case MovePrevious:
        --row;
        break;
    case MoveDown:
    case MoveNext:
        ++row;
        break;
    case MovePageUp:
        row -= rowsPerPage();
        break;
    case MovePageDown:
        row += rowsPerPage();
        break;
    case MoveHome:
        row = 0;
        break;
    case MoveEnd:
        row = rows - 1;
        break;
    case MoveLeft:
        // Whole rows are selected, so sideways keys only bring hidden columns into view.
        horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
        return current;
    case MoveRight:
        horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        return current;
    }
    return FModel->index(std::clamp(row, 0, rows - 1), current.column());
}

int TListView::horizontalOffset() const
{
    return horizontalScrollBar()->value();
}

int TListView::verticalOffset() const
{
    return verticalScrollBar()->value() * FRowHeight;
}

bool TListView::isIndexHidden(const QModelIndex &index) const
{
    return FHeader->isSectionHidden(index.column());
}

void TListView::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command)
{
    const int rows = FModel->rowCount();
    const int columns = FModel->columnCount();
    const QRect r = rect.normalized();
    const int top = std::max(0, (r.top() + verticalOffset()) / FRowHeight);
    const int bottom = std::min(rows - 1, (r.bottom() + verticalOffset()) / FRowHeight);
    if (r.bottom() < 0 || top > bottom || columns == 0) {
        selectionModel()->select(QItemSelection(), command);
        return;
    }
    selectionModel()->select(
        QItemSelection(FModel->index(top, 0), FModel->index(bottom, columns - 1)), command);
}

QRegion TListView::visualRegionForSelection(const QItemSelection &selection) const
{
    // Only the rows in view: a range may reach far outside it.
    const int first = firstVisibleRow();
    const int last = lastVisibleRow();
    QRegion region;
    for (const QItemSelectionRange &range : selection) {
        if (!range.isValid() || range.model() != FModel)
            continue;
        const int top = std::max(range.top(), first);
        const int bottom = std::min(range.bottom(), last);
        if (top > bottom)
            continue;
        int left = INT_MAX;
        int right = INT_MIN;
        for (int c = range.left(); c <= range.right(); ++c) {
            if (FHeader->isSectionHidden(c))
                continue;
            const int x = FHeader->sectionViewportPosition(c);
            left = std::min(left, x);
            right = std::max(right, x + FHeader->sectionSize(c));
        }
        if (left >= right)
            continue;
        region += QRect(left, top * FRowHeight - verticalOffset(), right - left,
                        (bottom - top + 1) * FRowHeight);
    }
    return region;
}

void TListView::updateGeometries()
{
    // Moving the viewport margins resizes the viewport, which comes back here.
    if (FInGeometries)
        return;
    FInGeometries = true;
    FGeometryTimer.stop();
    const int headerHeight = FHeader->isHidden()
                                 ? 0
                                 : std::clamp(FHeader->sizeHint().height(),
                                              FHeader->minimumHeight(), FHeader->maximumHeight());
    setViewportMargins(0, headerHeight, 0, 0);
    const QRect area = viewport()->geometry();
    FHeader->setGeometry(area.left(), area.top() - headerHeight, area.width(), headerHeight);

    const int page = rowsPerPage();
    QScrollBar *rows = verticalScrollBar();
    rows->setSingleStep(1);
    rows->setPageStep(page);
    rows->setRange(0, std::max(0, FModel->rowCount() - page));

    QScrollBar *across = horizontalScrollBar();
    across->setSingleStep(std::max(1, fontMetrics().averageCharWidth() * 2));
    across->setPageStep(area.width());
    across->setRange(0, std::max(0, FHeader->length() - area.width()));
    FHeader->setOffset(across->value());

    FInGeometries = false;
    QAbstractItemView::updateGeometries();
}

void TListView::scrollContentsBy(int dx, int dy)
{
    FHeader->setOffset(horizontalScrollBar()->value());
    QAbstractItemView::scrollContentsBy(dx, dy * FRowHeight);
}

void TListView::rowsInserted(const QModelIndex &parent, int start, int end)
{
    QAbstractItemView::rowsInserted(parent, start, end);
    rowsChanged(start);
}

void TListView::scheduleGeometries()
{
    // Every range change of a scroll bar queues an event, so a fill of a million rows
    // would queue a million; the scroll bars catch up once control returns to the loop.
    if (!FGeometryTimer.isActive())
        FGeometryTimer.start(0, this);
    viewport()->update();
}

void TListView::rowsChanged(int first)
{
    if (!FGeometryTimer.isActive())
        FGeometryTimer.start(0, this);
    // Rows added or taken out below the viewport move nothing in view.
    if (first <= (verticalOffset() + viewport()->height()) / FRowHeight)
        viewport()->update();
}

void TListView::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == FGeometryTimer.timerId())
        updateGeometries();
    else
        QAbstractItemView::timerEvent(event);
}

void TListView::paintEvent(QPaintEvent *event)
{
    const int rows = FModel->rowCount();
    const int columns = FModel->columnCount();
    if (rows == 0 || columns == 0)
        return;
    QPainter painter(viewport());
    const QRect area = event->rect();
    const int offset = verticalOffset();
    const int first = std::max(0, (area.top() + offset) / FRowHeight);
    const int last = std::min(rows - 1, (area.bottom() + offset) / FRowHeight);

    QStyleOptionViewItem base;
    initViewItemOption(&base);
    const QModelIndex current = currentIndex();
    const bool focused = hasFocus() || viewport()->hasFocus();
    const QItemSelectionModel *selection = selectionModel();
    for (int visual = 0; visual < columns; ++visual) {
        const int column = FHeader->logicalIndex(visual);
        if (FHeader->isSectionHidden(column))
            continue;
        const int x = FHeader->sectionViewportPosition(column);
        const int width = FHeader->sectionSize(column);
        if (width <= 0 || x + width <= area.left() || x > area.right())
            continue;
        for (int row = first; row <= last; ++row) {
            const QModelIndex index = FModel->index(row, column);
            QStyleOptionViewItem option = base;
            option.rect = QRect(x, row * FRowHeight - offset, width, FRowHeight);
            if (selection->isSelected(index))
                option.state |= QStyle::State_Selected;
            if (focused && index == current)
                option.state |= QStyle::State_HasFocus;
            style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &option, &painter, this);
            itemDelegateForIndex(index)->paint(&painter, option, index);
        }
    }
}

void TListView::mousePressEvent(QMouseEvent *event)
{
    QAbstractItemView::mousePressEvent(event);
    // Qt 6.4 clears the selection for a click on no row only when the button comes up,
    // and later releases stop doing it at all; the list lets go of its row either way.
    if (!indexAt(event->position().toPoint()).isValid())
        selectionModel()->clearSelection();
}

void TListView::mouseDoubleClickEvent(QMouseEvent *event)
{
    FDoubleClickPending = true;
    QAbstractItemView::mouseDoubleClickEvent(event);
}

void TListView::mouseReleaseEvent(QMouseEvent *event)
{
    // The base class settles the selection first, so the handler sees the selection the
    // click produced.
    QAbstractItemView::mouseReleaseEvent(event);
    const bool endsDoubleClick = FDoubleClickPending;
    FDoubleClickPending = false;
    if (event->button() == Qt::LeftButton && !endsDoubleClick &&
        viewport()->rect().contains(event->position().toPoint()))
        Q_EMIT Click();
}

void TListView::changeEvent(QEvent *event)
{
    QAbstractItemView::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        applyRowHeight();
    else if (event->type() == QEvent::PaletteChange)
        hideInactiveHighlight();
}

void TListView::initViewItemOption(QStyleOptionViewItem *option) const
{
    QAbstractItemView::initViewItemOption(option);
    // The selection fills the whole cell, not just the text.
    option->showDecorationSelected = true;
    // Rows are drawn with the inactive colours, which show no selection, whenever the
    // list itself lacks the focus, not only when the window is inactive.
    if (!hasFocus())
        option->state &= ~QStyle::State_Active;
}

void TListView::focusInEvent(QFocusEvent *event)
{
    QAbstractItemView::focusInEvent(event);
    viewport()->update();
}

void TListView::focusOutEvent(QFocusEvent *event)
{
    QAbstractItemView::focusOutEvent(event);
    viewport()->update();
}

void TListView::applyRowHeight()
{
    FRowHeight = std::max(1, fontMetrics().height() + 4);
    scheduleGeometries();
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
