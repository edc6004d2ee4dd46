#pragma once

#include <QAbstractTableModel>
#include <QItemSelectionModel>
#include <QPointer>
#include <QStringList>
#include <QTableView>

#include <array>
#include <vector>

class TListView;
class TListItems;
class TPressFocusGuard;

// The rows of a report list, kept as one compact record each so that a register of a
// million rows stays small and appending, reading or removing a row costs about the same
// at any size.
class TListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit TListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void setColumns(const QStringList &captions);
    const QStringList &columns() const { return FColumns; }

    // The selection of the list that shows the rows. A cell of a row it does not hold
    // describes itself to assistive tools as not selected: Qt's bridge gives a table no
    // selection interface, so a screen reader cannot otherwise tell the current row from
    // the selected one.
    void setSelection(const QItemSelectionModel *selection) { FSelection = selection; }

    int appendRow();
    void removeRowAt(int row);
    // Column 0 is the caption, column i + 1 sub-item i. A row holds kMaxTexts texts:
    // setting one past them throws std::length_error, as do more columns than that.
    QString text(int row, int column) const;
    void setText(int row, int column, const QString &text);
    int textCount(int row) const;

    // Texts a row can hold: the caption and up to seven sub-items.
    static constexpr int kMaxTexts = 8;

private:
    // All texts of a row in one string (one allocation a row); ends[i] is where text i
    // stops.
    struct Row
    {
        QString texts;
        std::array<quint32, kMaxTexts> ends{};
        quint8 count = 0;
    };

    // Rows live in blocks of at most kBlockRows, so that removing one moves the rest of
    // its block, not the rest of the register. Neighbouring blocks that would fit in one
    // are merged, which keeps the blocks at least half full on average.
    static constexpr size_t kBlockRows = 1024;
    using Block = std::vector<Row>;

    // The block holding a row, and the row's place in it.
    size_t blockOf(int row) const;
    Row &rowAt(int row);
    const Row &rowAt(int row) const;
    void mergeAround(size_t block);

    std::vector<Block> FBlocks;
    // FStarts[i] is the position of block i's first row.
    std::vector<int> FStarts;
    int FCount = 0;
    QStringList FColumns;
    QPointer<const QItemSelectionModel> FSelection;
};

// A row of the list, by position: valid until rows before it are removed.
class TListItem
{
public:
    TListItem(TListView *view, int index) : FView(view), FIndex(index) {}

    QString Caption() const;
    void setCaption(const QString &caption);
    void Delete();

    // The texts of the columns after the first.
    class TSubItems
    {
    public:
        TSubItems(TListView *view, int index) : FView(view), FIndex(index) {}
        void Add(const QString &text);
        QString operator[](int i) const;
        int Count() const;

    private:
        TListView *FView;
        int FIndex;
    };
    TSubItems SubItems() const { return TSubItems(FView, FIndex); }

private:
    TListView *FView;
    int FIndex;
};

class TListItems
{
public:
    explicit TListItems(TListView *view) : FView(view) {}

    // Appends an empty row at the end; neither selects it nor scrolls to it.
    TListItem Add();
    int Count() const;
    TListItem Item(int i) const { return TListItem(FView, i); }

private:
    TListView *FView;
};

// A report-style list on Qt's table view: column headers, whole-row single selection, no
// editing, no sorting, no grid. Click() comes once for each left click in the rows' area,
// on a row or on the empty space below them, after the click has set the selection.
//
// Rows share one fixed height, so the view never measures a row; what the register costs
// at scale lives in TListModel.
class TListView : public QTableView
{
    Q_OBJECT
    Q_PROPERTY(QStringList columns READ columns WRITE setColumns)
    Q_PROPERTY(QStringList columnWidths READ columnWidths WRITE setColumnWidths)

public:
    explicit TListView(QWidget *parent = nullptr);
    ~TListView() override;

    TListItems Items() { return TListItems(this); }
    // The selected row's position, or -1 when none is selected.
    int SelectedIndex() const;

    TListModel *listModel() const { return FModel; }

    QStringList columns() const { return FModel->columns(); }
    void setColumns(const QStringList &captions);
    QStringList columnWidths() const;
    // Each width a whole number of pixels, or std::invalid_argument is thrown and no
    // width changes.
    void setColumnWidths(const QStringList &widths);

Q_SIGNALS:
    void Click();

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void selectionChanged(const QItemSelection &selected,
                          const QItemSelection &deselected) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void initViewItemOption(QStyleOptionViewItem *option) const override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void hideInactiveHighlight();
    void applyRowHeight();
    // The visible part of a row, across every column.
    QRect rowRect(int row) const;
    void updateRow(int row);
    void announceCurrent();

    TListModel *FModel;
    QStringList FColumnWidths;
    bool FDoubleClickPending = false;
    // While the list is shown, the guard of its window.
    QPointer<TPressFocusGuard> FPressGuard;
};
