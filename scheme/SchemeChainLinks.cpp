// The links of the page processing chain, stage by stage. Each line reads
// source point = target point; data inputs pull from the data output named.

#include "scheme/hiMainForm_1FEA490.h"

void TClassMainForm_1FEA490::linkAddressStage() {
  UrlEdit->out.Changed = linkTo<&THIHub::Fire>(*UrlHub);
  UrlHub->Out[0] = linkTo<&THIReplace::Replace>(*UrlPrefixReplace);
  UrlPrefixReplace->out.Result = linkTo<&THIEdit::SetText>(*MobIdEdit);
  UrlHub->Out[1] = linkTo<&THIHTTP_Get::Download>(*Downloader);
  Downloader->dataIn.Url = linkTo<&THIEdit::Text>(*UrlEdit);
  // A page the memory does not suffice for is dropped whole on its way.
  Downloader->out.Downloaded = linkTo<&THIPageGuard::Process>(*PageGuard);
  PageGuard->out.Processed = linkTo<&THIHub::Fire>(*DownloadHub);
  DownloadHub->Out[0] = linkTo<&THIConvertor::Convert>(*DropConvertor);
  DownloadHub->Out[1] = linkTo<&THIConvertor::Convert>(*TitleConvertor);
}

void TClassMainForm_1FEA490::linkDropBranch() {
  DropConvertor->out.Result = linkTo<&THIBlockFind::Search>(*DropBlockFind);
  DropBlockFind->out.Found = linkTo<&THIMemory::Store>(*DropMemory);
  DropMemory->out.Stored = linkTo<&THICase::Compare>(*DropCase);
  DropCase->out.NextCase = linkTo<&THIDoData::Emit>(*DropDoData);
  DropDoData->dataIn.Data = linkTo<&THIMemory::Value>(*DropMemory);
  DropDoData->out.Emitted = linkTo<&THIBlockFind::Search>(*RowFind);
  RowFind->out.Found = linkTo<&THIHub::Fire>(*RowHub);
  // Every row starts from empty holders, so that a row lacking a cell cannot
  // borrow it from the row before; RowCheck then refuses its tuple.
  RowHub->Out[0] = linkTo<&THIDoData::Emit>(*HeadClearDoData);
  HeadClearDoData->out.Emitted = linkTo<&THIEdit::SetText>(*TupleHeadEdit);
  RowHub->Out[1] = linkTo<&THIDoData::Emit>(*CountsClearDoData);
  CountsClearDoData->out.Emitted = linkTo<&THIEdit::SetText>(*CountsEdit);
  RowHub->Out[2] = linkTo<&THIBlockFind::Search>(*ItemIdFind);
  RowHub->Out[3] = linkTo<&THIBlockFind::Search>(*CountsFind);
  RowHub->Out[4] = linkTo<&THIBlockFind::Search>(*ChanceFind);
}

void TClassMainForm_1FEA490::linkRowReplacers() {
  ItemIdFind->out.Found = linkTo<&THIReplace::Replace>(*ItemOpenReplace);
  ItemOpenReplace->out.Result = linkTo<&THIReplace::Replace>(*ItemMobReplace);
  ItemMobReplace->dataIn.Replacement = linkTo<&THIEdit::Text>(*MobIdEdit);
  ItemMobReplace->out.Result = linkTo<&THIReplace::Replace>(*ItemEqualsReplace);
  ItemEqualsReplace->out.Result = linkTo<&THIReplace::Replace>(*ItemStyleReplace);
  ItemStyleReplace->out.Result = linkTo<&THIEdit::SetText>(*TupleHeadEdit);

  CountsFind->out.Found = linkTo<&THIReplace::Replace>(*CountsHeadReplace);
  CountsHeadReplace->out.Result = linkTo<&THIReplace::Replace>(*CountsDashReplace);
  CountsDashReplace->out.Result = linkTo<&THIReplace::Replace>(*CountsTailReplace);
  CountsTailReplace->out.Result = linkTo<&THIEdit::SetText>(*CountsEdit);

  ChanceFind->out.Found = linkTo<&THIReplace::Replace>(*ChanceHeadReplace);
  ChanceHeadReplace->out.Result = linkTo<&THIReplace::Replace>(*ChancePercentReplace);
  ChancePercentReplace->out.Result = linkTo<&THIReplace::Replace>(*ChanceTailReplace);
  ChanceTailReplace->out.Result = linkTo<&THIReplace::Replace>(*ChanceDashReplace);
  ChanceDashReplace->dataIn.Replacement = linkTo<&THIEdit::Text>(*DefaultChanceEdit);
  ChanceDashReplace->out.Result = linkTo<&THIEdit::SetText>(*ChanceEdit);
}

void TClassMainForm_1FEA490::linkTupleAssembly() {
  // A row whose cells hold a key of the formatter or its marker bytes is
  // held back before it is formatted: filled in, such cells multiply.
  ChanceEdit->out.Changed = linkTo<&THICellCheck::Check>(*CellCheck);
  CellCheck->Cells[0] = linkTo<&THIEdit::Text>(*TupleHeadEdit);
  CellCheck->Cells[1] = linkTo<&THIEdit::Text>(*CountsEdit);
  CellCheck->Cells[2] = linkTo<&THIEdit::Text>(*ChanceEdit);
  CellCheck->out.Passed = linkTo<&THIFormatStr::Format>(*RowFormat);
  CellCheck->out.Refused = linkTo<&THIRowCheck::Refuse>(*RowCheck);
  RowFormat->Params[0] = linkTo<&THIEdit::Text>(*TupleHeadEdit);
  RowFormat->Params[1] = linkTo<&THIEdit::Text>(*CountsEdit);
  RowFormat->Params[2] = linkTo<&THIEdit::Text>(*ChanceEdit);
  // Only a tuple of five numbers reaches the list: the cells are remote text.
  RowFormat->out.Result = linkTo<&THIRowCheck::Check>(*RowCheck);
  RowCheck->out.Passed = linkTo<&THIListBox::Add>(*ResultList);
}

void TClassMainForm_1FEA490::linkTitleBranch() {
  TitleConvertor->out.Result = linkTo<&THIBlockFind::Search>(*TitleFind);
  TitleFind->out.Found = linkTo<&THIMemory::Store>(*TitleMemory);
  TitleMemory->out.Stored = linkTo<&THICase::Compare>(*TitleCase);
  TitleCase->out.NextCase = linkTo<&THIDoData::Emit>(*TitleDoData);
  TitleDoData->dataIn.Data = linkTo<&THIMemory::Value>(*TitleMemory);
  TitleDoData->out.Emitted = linkTo<&THIReplace::Replace>(*TitleSuffixReplace);
  TitleSuffixReplace->out.Result = linkTo<&THILabel::SetText>(*TitleLabel);
}
