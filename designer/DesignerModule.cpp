// The report designer's start-up: what the designer adds to the report runtime once the
// report and barcode libraries have registered their objects and editors.

void InitializeDesigner()
{
}

void FinalizeDesigner()
{
}
