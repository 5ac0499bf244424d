#include "report/writers/text_report_writer.h"

#include <string>
#include <vector>

#include "common/debug_log.h"
#include "common/map.h"
#include "report/tree/stream_text.h"
#include "report/writers/text_layout.h"

namespace VLKSDL_PRIVATE {

using enum ReportTexts::KnownName;
namespace {

// Which of the two text reports is written: the full report writes every
// structure and the device error tables; the wear-gauge report only its
// two structure kinds and no error table.
enum class TextReport { kFull, kWearGauge };

void WriteTextProperty(Common::OutputStream& out, const PropertyPtr& property, uint32_t depth, TextReport report);

std::string Blanks(size_t count) { return std::string(count, ' '); }

void WriteChildren(Common::OutputStream& out, const PropertyPtr& property, uint32_t depth, TextReport report) {
  for (Property::ChildIterator it = property->ChildrenBegin(), itEnd = property->ChildrenEnd(); it != itEnd; ++it) {
    const PropertyPtr& child = *it;
    WriteTextProperty(out, child, depth, report);
  }
}

void WriteStructure(Common::OutputStream& out, const PropertyPtr& structure, uint32_t depth, TextReport report) {
  std::string title;
  BuildPropertyTitle(structure, title, " : ");
  out << kTextLineEnd << title << kTextLineEnd << kTextLineEnd;
  WriteChildren(out, structure, depth + 1, report);
}

bool IsWearGaugeStructure(const PropertyPtr& structure) {
  const std::string& id = structure->AttributeText(kNameId);
  return id == "TelvarSSD Wear Gauge" || id == "Physical Drive Info";
}

// Writes the indentation, the label and its blanks; returns the value column.
uint32_t WriteLabel(Common::OutputStream& out, const PropertyPtr& property, uint32_t depth) {
  const std::string& id = property->AttributeText(kNameId);
  const uint32_t indentLength = 3 * depth;
  const uint32_t idLength = static_cast<uint32_t>(id.size());
  const uint32_t blanks = LabelBlankCount(indentLength, idLength);
  WriteBlanks(out, indentLength);
  out << id;
  WriteBlanks(out, blanks);
  return indentLength + idLength + blanks;
}

void WriteMember(Common::OutputStream& out, const PropertyPtr& member, uint32_t depth) {
  const uint32_t column = WriteLabel(out, member, depth);
  std::string scratch;
  WriteWrappedText(out, PropertyValueText(*member, scratch), kTextLineEnd, column, kTextWrapWidth);
  out << kTextLineEnd;
}

// One column of a member table: its title and width.
struct Column {
  std::string id;
  size_t width;
};

void WriteMemberTable(Common::OutputStream& out, const PropertyPtr& table, uint32_t depth) {
  const uint32_t column = WriteLabel(out, table, depth);
  std::string scratch;
  const std::string_view valueText = PropertyValueText(*table, scratch);
  if (valueText != "empty") {
    WriteWrappedText(out, valueText, kTextLineEnd, column, kTextWrapWidth);
    out << kTextLineEnd;
    WriteBlanks(out, column);
  }
  if (table->ChildrenBegin() == table->ChildrenEnd()) {
    out << kTextLineEnd;
    return;
  }

  // Columns in order of first appearance of their member ids; each as wide
  // as its title and its longest value. Each cell's column and value text
  // are taken once.
  struct Cell {
    size_t column;
    std::string text;
  };
  std::vector<Column> columns;
  std::vector<std::vector<Cell>> rows;
  Common::map<std::string, size_t> indexOf;
  for (Property::ChildIterator row = table->ChildrenBegin(), rowEnd = table->ChildrenEnd(); row != rowEnd; ++row) {
    std::vector<Cell>& cells = rows.emplace_back();
    const Property::ChildIterator cellEnd = (*row)->ChildrenEnd();
    for (Property::ChildIterator cell = (*row)->ChildrenBegin(); cell != cellEnd; ++cell) {
      const std::string& id = (*cell)->AttributeText(kNameId);
      const auto found = indexOf.find(id);
      const size_t index = found != indexOf.end() ? found->second : columns.size();
      if (index == columns.size()) {
        indexOf[id] = index;
        columns.push_back(Column{id, id.size()});
      }
      std::string text = GetPropertyValueText(*cell);
      if (text.size() > columns[index].width) columns[index].width = text.size();
      cells.push_back(Cell{index, std::move(text)});
    }
  }

  for (const Column& c : columns) {
    out << c.id;
    WriteBlanks(out, c.width - c.id.size() + 1);
  }
  out << kTextLineEnd;
  WriteBlanks(out, column);
  for (const Column& c : columns) out << std::string(c.width, '-') << " ";
  out << kTextLineEnd;
  for (const std::vector<Cell>& cells : rows) {
    // A later cell of the same column takes the place of an earlier one.
    std::vector<const std::string*> slots(columns.size(), nullptr);
    for (const Cell& cell : cells) slots[cell.column] = &cell.text;
    WriteBlanks(out, column);
    for (size_t i = 0; i < columns.size(); ++i) {
      if (slots[i] == nullptr) {
        WriteBlanks(out, columns[i].width + 1);
      } else {
        out << *slots[i];
        WriteBlanks(out, columns[i].width - slots[i]->size() + 1);
      }
    }
    out << kTextLineEnd;
  }
  out << kTextLineEnd;
}

std::string Padded(const std::string& text, size_t width) {
  return text + Blanks(width - text.size() + 1);
}

void WriteErrorTable(Common::OutputStream& out, const PropertyPtr& errors) {
  if (errors->ChildrenBegin() == errors->ChildrenEnd()) return;
  std::string title = "Device Error Report";
  BuildPropertyTitle(errors, title, " : ");
  out << kTextLineEnd << title << kTextLineEnd << kTextLineEnd;

  const std::string headings[3] = {"Device", "Severity", "Error"};
  const ReportTexts::NameId keys[3] = {kNameMarketingName, kNameSeverity,
                                       kNameMessage};
  size_t widths[3] = {headings[0].size(), headings[1].size(), headings[2].size()};
  for (Property::ChildIterator m = errors->ChildrenBegin(), mEnd = errors->ChildrenEnd(); m != mEnd; ++m) {
    for (int i = 0; i < 3; ++i) {
      const size_t length = (*m)->AttributeText(keys[i]).size();
      if (length > widths[i]) widths[i] = length;
    }
  }
  for (int i = 0; i < 3; ++i) out << Padded(headings[i], widths[i]);
  out << kTextLineEnd;
  for (int i = 0; i < 3; ++i) out << std::string(widths[i], '-') << " ";
  out << kTextLineEnd;
  for (Property::ChildIterator m = errors->ChildrenBegin(), mEnd = errors->ChildrenEnd(); m != mEnd; ++m) {
    out << Padded((*m)->AttributeText(keys[0]), widths[0]) << Padded((*m)->AttributeText(keys[1]), widths[1])
        << (*m)->AttributeText(keys[2]) << kTextLineEnd;
  }
  out << kTextLineEnd;
}

void WriteTextProperty(Common::OutputStream& out, const PropertyPtr& property, uint32_t depth, TextReport report) {
  const std::string& name = property->GetName();
  const bool full = report == TextReport::kFull;
  if (name == "MetaStructure" && (full || IsWearGaugeStructure(property))) {
    WriteStructure(out, property, depth, report);
  } else if (name == "Errors" && full) {
    WriteErrorTable(out, property);
  } else if (name == "MetaProperty") {
    WriteMember(out, property, depth);
  } else if (name == "MetaPropertyStructure") {
    WriteMemberTable(out, property, depth);
  } else if (name == "Device") {
    WriteChildren(out, property, depth, report);
  } else {
    // A left-out element costs one line, none for what lies below it.
    Common::DebugLog::Printf("Plain text generator property name undefined: %s", name.c_str());
  }
}

}  // namespace

void WriteYRNTextProperty(Common::OutputStream& out, const PropertyPtr& property, uint32_t depth) {
  WriteTextProperty(out, property, depth, TextReport::kFull);
}

void WriteWearGaugeTextProperty(Common::OutputStream& out, const PropertyPtr& property, uint32_t depth) {
  WriteTextProperty(out, property, depth, TextReport::kWearGauge);
}

}  // namespace VLKSDL_PRIVATE

