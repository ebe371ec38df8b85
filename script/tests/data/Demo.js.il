<?xml version="1.0"?>
<program>
  <compoundstmt pos="1:1">
    <var pos="1:5">
      <ident text="a" pos="1:6"/>
      <init pos="1:7">
        <expr pos="1:9" pos1="1:10">
          <number text="1" pos="1:10"/>
        </expr>
      </init>
    </var>
    <var pos="1:12">
      <ident text="b" pos="1:13"/>
    </var>
    <function pos="2:1">
      <name text="f" pos="2:11"/>
      <parameters pos="2:11">
        <var pos="2:12">
          <ident text="x" pos="2:13"/>
        </var>
        <var pos="2:15">
          <varparam text="&#38;" pos="2:16"/>
          <ident text="y" pos="2:17"/>
        </var>
      </parameters>
      <compoundstmt pos="2:21">
        <assignstmt pos="2:21">
          <dsgn pos="2:21">
            <node text="y" pos="2:22"/>
          </dsgn>
          <expr pos="2:25" pos1="2:30">
            <dsgn pos="2:25">
              <node text="x" pos="2:26"/>
            </dsgn>
            <op text="*" pos="2:28"/>
            <number text="2" pos="2:30"/>
          </expr>
        </assignstmt>
        <return pos="2:32">
          <expr pos="2:39" pos1="2:40">
            <dsgn pos="2:39">
              <node text="y" pos="2:40"/>
            </dsgn>
          </expr>
        </return>
      </compoundstmt>
    </function>
    <casestmt pos="3:1">
      <expr pos="3:9" pos1="3:10">
        <dsgn pos="3:9">
          <node text="a" pos="3:10"/>
        </dsgn>
      </expr>
      <caseselector pos="3:14">
        <set pos="3:19">
          <expr pos="3:19" pos1="3:20">
            <number text="1" pos="3:20"/>
          </expr>
        </set>
        <assignstmt pos="3:22">
          <dsgn pos="3:22">
            <node text="b" pos="3:23"/>
          </dsgn>
          <expr pos="3:26" pos1="3:27">
            <number text="2" pos="3:27"/>
          </expr>
        </assignstmt>
      </caseselector>
      <assignstmt pos="3:38">
        <dsgn pos="3:38">
          <node text="b" pos="3:39"/>
        </dsgn>
        <expr pos="3:42" pos1="3:43">
          <number text="3" pos="3:43"/>
        </expr>
      </assignstmt>
    </casestmt>
    <cppforstmt pos="4:1">
      <var pos="4:10">
        <ident text="i" pos="4:11"/>
        <init pos="4:12">
          <expr pos="4:14" pos1="4:15">
            <number text="0" pos="4:15"/>
          </expr>
        </init>
      </var>
      <expr pos="4:17" pos1="4:23">
        <dsgn pos="4:17">
          <node text="i" pos="4:18"/>
        </dsgn>
        <op text="&#60;=" pos="4:21"/>
        <number text="3" pos="4:23"/>
      </expr>
      <callstmt pos="4:25">
        <dsgn pos="4:25">
          <node text="i" pos="4:26"/>
        </dsgn>
        <modificator text="+" pos="4:28"/>
      </callstmt>
      <callstmt pos="4:30">
        <dsgn pos="4:30">
          <node text="f" pos="4:31"/>
          <expr pos="4:32" pos1="4:33">
            <dsgn pos="4:32">
              <node text="i" pos="4:33"/>
            </dsgn>
          </expr>
          <expr pos="4:35" pos1="4:36">
            <dsgn pos="4:35">
              <node text="b" pos="4:36"/>
            </dsgn>
          </expr>
        </dsgn>
      </callstmt>
    </cppforstmt>
    <trystmt pos="5:1">
      <compoundstmt pos="5:7">
        <assignstmt pos="5:7">
          <dsgn pos="5:7">
            <node text="a" pos="5:8"/>
          </dsgn>
          <expr pos="5:11" pos1="5:16">
            <number text="1" pos="5:12"/>
            <op text="/" pos="5:14"/>
            <number text="0" pos="5:16"/>
          </expr>
        </assignstmt>
      </compoundstmt>
      <exceptstmt pos="5:27">
        <compoundstmt pos="5:29">
          <assignstmt pos="5:29">
            <dsgn pos="5:29">
              <node text="a" pos="5:30"/>
            </dsgn>
            <expr pos="5:33" pos1="5:34">
              <number text="0" pos="5:34"/>
            </expr>
          </assignstmt>
        </compoundstmt>
      </exceptstmt>
    </trystmt>
    <whilestmt pos="6:1">
      <expr pos="6:8" pos1="6:9">
        <dsgn pos="6:8">
          <node text="a" pos="6:9"/>
        </dsgn>
      </expr>
      <callstmt pos="6:11">
        <dsgn pos="6:11">
          <node text="a" pos="6:12"/>
        </dsgn>
        <modificator text="-" pos="6:14"/>
      </callstmt>
    </whilestmt>
  </compoundstmt>
  <types/>
</program>
