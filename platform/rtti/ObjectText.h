// Converts component streams between their binary form and the readable text form:
//     object Name: TClass
//       Prop = value
//       Font.Name = 'Arial'
//       Items = <
//         item
//           Caption = 'x'
//         end>
//       object Child: TChild
//       end
//     end
#pragma once

class TStream;

void ObjectBinaryToText(TStream* Input, TStream* Output);
void ObjectTextToBinary(TStream* Input, TStream* Output);
