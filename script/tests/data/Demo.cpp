/*
 * Packs declarations, loops, a switch, try/except and many operators of a C-like script into one
 * sample.
 */
#include "unit.cpp"
#define Max 10
int i = 0, a[3];
void f(int &x, string s = "a\n")
{
  x += 2;
  return;
}
{
  i++;
  switch (i) { case 1, 2: f(i); default: i = 0; }
  do i--; while (i > 0);
  for (i = 0, int k = 1; i != 3; i++) a[i][0] = new TObject(i && !k);
  try { } except { delete a; }
  if (i == 0x1F) ; else return i % 2;
}
