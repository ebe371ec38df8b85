var a = 1, b;
function f(x, &y) { y = x * 2; return y; }
switch (a) { case 1: b = 2; default: b = 3; }
for (var i = 0; i <= 3; i++) f(i, b);
try { a = 1 / 0; } except { a = 0; }
while (a) a--;
